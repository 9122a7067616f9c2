/*
 * Turns the crystals queued for a frame into vertex buffers and draws each one's block of cells as
 * lines, filled faces and corner labels. Intake stores one card per structure; processing compares
 * those cards with the ones the buffers were built from, rebuilds what differs and publishes the
 * result in m_allBuffers, the list the draw passes read. A newly queued card therefore shows
 * nothing until the lists are processed. The label texture, its rectangles and the anchor points
 * are shared by the crystals, and the first two are remade when the label scale changes. One
 * overlapCorrection flag tells draws inside the scene from draws over the finished picture.
 */
#include "render/scene/TQGraphicsUnitCellManager.h"

#include "foundation/VectorMath.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQImageTextureUpload.h"

#include "display/TQPlotSpecs.h"
#include "foundation/RecordConversions.h"
#include "platform/TQLog.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/cards/TQGraphicsUnitCellCard.h"
#include "render/scene/TQGraphicsUnitCellBuffers.h"
#include "foundation/ColorRecMath.h"
#include "render/engine/TQPassUniforms.h"
#include "render/scene/TQUnitCellGeometry.h"
#include "render/scene/TQUnitCellLabelImage.h"
#include "model/TQUnitCellFrame.h"
#include "structure/TQCrystal.h"

#include <cmath>
#include <numbers>

#include <algorithm>


namespace {

// Read three floats at a time: (0,0,0), (1,0,0), (0,1,0), (0,0,1), the origin and the end of each
// axis. The order must match the label rectangles, because point n takes rectangle n.
constexpr std::array<float, 12> kCellLabelAnchors{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
// Face vertices lie in consecutive groups of four, so a block needs 6 * 4 = 24 of them.
constexpr int kCellFaceCount = 6;
constexpr int kCellFaceVertices = 4;

// Null for a molecule and for any structure that is not a TQCrystal. The structure must already be
// owned by a shared_ptr, because shared_from_this throws otherwise.
std::shared_ptr<TQCrystal> crystalOf(TQStructure &structure)
{
    if (structure.isMolecule())
        return nullptr;
    return std::dynamic_pointer_cast<TQCrystal>(structure.shared_from_this());
}

// Only the draws inside the scene peel: over the composited picture (overlap
// correction off) the previous layer's depth is no longer on its unit.
bool peelsLayers(const TQPlotSpecs &plotSpecs, bool overlapCorrection)
{
    return overlapCorrection && plotSpecs.transparent();
}

// The frame's shared view uniforms of the edge program.
void setCellFrameViewUniforms(GLuint program, TQPassContext &engine, const TQPlotSpecs &plotSpecs,
                              bool overlapCorrection)
{
    // With a backing scale of 2, no oversize and a viewport of 800 by 400, pixelSize becomes
    // (0.0025, 0.005). The viewport sizes are divisors and must not be zero.
    const double backing = engine.backingScaleFactor();
    const double oversize = engine.drawOversized() ? engine.oversizeAmount() : 1.0;
    const double width = engine.viewportWidth();
    const double height = engine.viewportHeight();
    TQPassUniforms::setVec2(program, "pixelSize", oversize * backing / width, oversize * backing / height);
    TQPassUniforms::setVec2(program, "screenSize", width, height);
    TQPassUniforms::setInt(program, "isDepthFading", plotSpecs.useDepthFading() ? 1 : 0);
    // Both peel uniforms are written on either path: a program keeps its uniform values between
    // draws, so a draw over the picture would otherwise inherit the settings of the last layer.
    const bool peeling = peelsLayers(plotSpecs, overlapCorrection);
    TQPassUniforms::setInt(program, "depthMinima", peeling ? 7 : 0);
    TQPassUniforms::setInt(program, "isTransparent", peeling ? 1 : 0);
}

// The centre goes in with w = 0, so adding or subtracting it leaves the w of a position unchanged.
void setStructurePlacement(GLuint program, const TQStructure &structure, const TQPlotSpecs &plotSpecs)
{
    TQPassUniforms::setMatrix(program, "orientationMatrix", structure.glOriMat(), true);
    TQPassUniforms::setMatrix(program, "projectionMatrix", plotSpecs.projectionMatrix(), false);
    const VectorRec centre = structure.plotCentre();
    TQPassUniforms::setVec4(program, "structureCentre", centre.x, centre.y, centre.z, 0.0);
}

// The pointer and the enable flag are recorded in the bound vertex array, so the caller binds that
// first. Values are tightly packed, and the buffer stays bound to GL_ARRAY_BUFFER afterwards.
void attachFloats(GLuint location, GLuint buffer, GLint size)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(location);
}

// Has the crystal's frame work out the block of cells its displayed range
// spans now, so the counts a card records and the geometry built from it are
// those of the frame drawn. False when the cell or the range cannot give one.
bool refreshCellBlock(const TQCrystal &crystal, TQUnitCellFrame &frame)
{
    const VectorRec rangeMin = crystal.rangeMin();
    const VectorRec rangeMax = crystal.rangeMax();
    // Tested before the frame is touched: on refusal the frame keeps the block it had.
    if (!TQUnitCellGeometry::isDrawableCell(crystal.directMetricTensor()) || !vectorIsFinite(rangeMin) ||
        !vectorIsFinite(rangeMax))
        return false;
    frame.calculateOriginForRangeMin_rangeMax(rangeMin, rangeMax);
    return true;
}

// In stereo the labels get an extra turn about the y axis, which the edges and faces do not get
// here. The setting is in degrees: 3 becomes about 0.0524 radians.
GLMatrix4 labelProjection(const TQPlotSpecs &plotSpecs)
{
    const GLMatrix4 projection = plotSpecs.projectionMatrix();
    if (!plotSpecs.useStereo())
        return projection;
    const auto radians = float(plotSpecs.stereoRotation() * std::numbers::pi / 180.0);
    return glMatrixMultiply(projection, glMatrixMakeRotation(radians, 0.0f, 1.0f, 0.0f));
}

} // namespace

// Only the label names need an explicit release; the cards and buffer holders are dropped with the
// maps and the list that share them.
TQGraphicsUnitCellManager::~TQGraphicsUnitCellManager()
{
    releaseLabelNames();
}

void TQGraphicsUnitCellManager::initWithGraphicsEngine(TQPassContext &engine)
{
    // The creator is set first, because both generators take their names from engineForNames() and
    // make nothing when it yields no engine.
    setCreator(engine.shared_from_this());
    generateLabelsWithGraphicsEngine(engine);
    generateVertexData();
}

std::shared_ptr<TQGraphicsUnitCellManager> TQGraphicsUnitCellManager::createWithGraphicsEngine(TQPassContext &engine)
{
    auto manager = std::make_shared<TQGraphicsUnitCellManager>();
    manager->initWithGraphicsEngine(engine);
    return manager;
}

// ---- Intake -----------------------------------------------------------------------

void TQGraphicsUnitCellManager::drawCellFrameForStructure(TQStructure &structure)
{
    const std::shared_ptr<TQCrystal> crystal = crystalOf(structure);
    if (!crystal)
        return;
    // A document holds the block as it was last computed, or none: the card
    // is made of the block its range spans now.
    if (const std::shared_ptr<TQUnitCellFrame> frame = crystal->cellFrame())
        refreshCellBlock(*crystal, *frame);
    // A refused refresh does not stop the queueing: processing tests the crystal again, logs it
    // and leaves it without geometry. The key is a bare address that does not keep the structure
    // alive, so a structure has to be released here before its address can be reused.
    m_unitCellFramesToDraw[&structure] = TQGraphicsUnitCellCard::createWithStructure(crystal);
}

// Empties the queue alone. The current cards and buffers stay, so a crystal queued again with an
// equal card keeps its geometry.
void TQGraphicsUnitCellManager::clearDrawLists()
{
    m_unitCellFramesToDraw.clear();
}

// Erasing the current card as well makes a later structure at the same address count as new.
// m_allBuffers may share the holder until the lists are processed again.
void TQGraphicsUnitCellManager::forgetStructure(StructureKey key)
{
    m_unitCellFramesToDraw.erase(key);
    m_currentCellFrames.erase(key);
    m_buffersByStructure.erase(key);
}

void TQGraphicsUnitCellManager::clearUnitCellForStructure(TQStructure &structure)
{
    forgetStructure(&structure);
}

void TQGraphicsUnitCellManager::releaseStructure(const TQStructure &structure)
{
    forgetStructure(&structure);
}

// Unlike clearDrawLists, this also forgets what was built, so even an unchanged crystal is
// uploaded again once it is queued and processed. The label names are kept.
void TQGraphicsUnitCellManager::clearAllBuffers()
{
    m_unitCellFramesToDraw.clear();
    m_currentCellFrames.clear();
    m_buffersByStructure.clear();
    m_allBuffers.clear();
}

// The draw passes do not remake the label vertex array or the anchors, so labels need
// initWithGraphicsEngine again after this.
void TQGraphicsUnitCellManager::teardown()
{
    clearAllBuffers();
    releaseLabelNames();
}

// ---- Process ------------------------------------------------------------------------

void TQGraphicsUnitCellManager::processDrawListsWithGraphicsEngine(TQPassContext & /*engine*/)
{
    processLists();
}

void TQGraphicsUnitCellManager::processLists()
{
    processUnitCellLists();
}

// Drops stale holders first, then builds the missing ones. Suppose A changed, B is new, C was
// withdrawn and D is unchanged: the first loop drops A's holder, the second drops C's, the third
// keeps D's, and the build step makes A and B. m_allBuffers then holds D, A and B, with A and B in
// key order.
void TQGraphicsUnitCellManager::processUnitCellLists()
{
    bool upToDate = true;
    std::vector<std::shared_ptr<TQGraphicsUnitCellBuffers>> toDraw;

    for (const auto &[key, card] : m_unitCellFramesToDraw) {
        const auto current = m_currentCellFrames.find(key);
        if (current == m_currentCellFrames.end()) {
            // A holder still filed under a new key has to go, or the build step would take the
            // crystal as done and skip it.
            m_buffersByStructure.erase(key);
            upToDate = false;
        } else if (!current->second->isEqual(card.get())) {
            if (const auto holder = m_buffersByStructure.find(key); holder != m_buffersByStructure.end()) {
                // The list from the previous run may still share this holder, so erasing the map
                // entry alone would not destroy it; hence the explicit clear.
                holder->second->clear();
                m_buffersByStructure.erase(holder);
            }
            // The loop walks the queued map, so erasing from the current one leaves its iterator
            // valid.
            m_currentCellFrames.erase(current);
            upToDate = false;
        }
    }
    for (const auto &[key, card] : m_currentCellFrames) {
        if (m_unitCellFramesToDraw.contains(key))
            continue;
        // Only the holder is erased here. Erasing the card would invalidate this loop's iterator;
        // it disappears when the queued map replaces the current one below.
        if (const auto holder = m_buffersByStructure.find(key); holder != m_buffersByStructure.end()) {
            holder->second->clear();
            m_buffersByStructure.erase(holder);
            upToDate = false;
        }
    }
    for (const auto &[key, holder] : m_buffersByStructure) {
        if (m_unitCellFramesToDraw.contains(key))
            toDraw.push_back(holder);
        else
            holder->clear();
    }
    // When nothing changed, no geometry is built and the list is merely gathered again from the
    // surviving holders.
    if (!upToDate) {
        for (const auto &[key, card] : m_unitCellFramesToDraw) {
            if (m_buffersByStructure.contains(key))
                continue;
            // The card does not own its crystal, which may be gone by now. An empty holder is
            // filed even then, so the key counts as processed, and the passes skip a holder
            // without a crystal.
            const std::shared_ptr<TQCrystal> crystal = card->crystal().lock();
            auto holder = TQGraphicsUnitCellBuffers::createWithStructure(crystal);
            if (crystal)
                processUnitCellFrame_withBuffers(crystal, *holder);
            toDraw.push_back(holder);
            m_buffersByStructure[key] = holder;
        }
        // Copies the pointers, not the cards: both maps now share them. A change is noticed
        // because intake queues a new card; editing a queued card in place would alter both sides
        // of the comparison.
        m_currentCellFrames = m_unitCellFramesToDraw;
    }
    m_allBuffers = std::move(toDraw);
}

void TQGraphicsUnitCellManager::processUnitCellFrame_withBuffers(const std::shared_ptr<TQCrystal> &crystal,
                                                                 TQGraphicsUnitCellBuffers &buffers)
{
    // Zeroed before the first early return, so a crystal that yields no geometry leaves a holder
    // the edge pass skips.
    buffers.setTotal(0);
    const std::shared_ptr<TQUnitCellFrame> frame = crystal->cellFrame();
    if (!frame)
        return;
    // The block is worked out before its counts are read: counts read first
    // would be those of the block before, and the frame would draw one cell
    // where the range spans several.
    if (!refreshCellBlock(*crystal, *frame)) {
        TQLog::processLog(QStringLiteral("TQGraphicsUnitCellManager: the cell or displayed range of a crystal is "
                                         "degenerate or not finite; its unit-cell frame is not drawn"));
        return;
    }
    const IntVectorRec counts = frame->getNumCells();
    // One count below 1 means a block without cells, which is ordinary and so is not logged.
    if (counts.x < 1 || counts.y < 1 || counts.z < 1)
        return;
    const TQUnitCellGeometry geometry = TQUnitCellGeometry::buildForCounts_cellMin_metric(
        counts, frame->getCellMin(), crystal->directMetricTensor());
    buffers.uploadGeometry(geometry);
    // Counts real uploads only: neither an unchanged card nor one of the early returns above gets
    // here.
    ++m_geometryUploads;
    checkGLError();
}

// ---- Labels ------------------------------------------------------------------------

void TQGraphicsUnitCellManager::generateLabelsWithGraphicsEngine(TQPassContext &engine)
{
    const std::shared_ptr<TQPassContext> owner = engineForNames();
    if (!owner)
        return;
    // Remembered so that the label pass can notice a change of scale. It is set after the owner
    // test: without an owner the old value stays, and a differing scale makes the next label pass
    // try again.
    m_labelTextureScale = engine.labelScale();
    const TQUnitCellLabelImage labels =
        TQUnitCellLabelImage::createWithLabelScale(m_labelTextureScale[0], m_labelTextureScale[1]);
    // Texture rows run from the bottom: the rectangles count from the lower left.
    const QImage bitmap = engine.rgbaBitmapImageRefForImage(labels.image)
                              .convertToFormat(QImage::Format_RGBA8888)
                              .mirrored(false, true);

    owner->glNames().generateTextures_count(&m_labelTexture, 1);
    glBindTexture(GL_TEXTURE_2D, m_labelTexture);
    uploadImageToBoundTexture(bitmap);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Four floats per rectangle, attached by the label pass as texCoords, one rectangle for each
    // anchor point.
    owner->glNames().generateBuffers_count(&m_labelTexCoords, 1);
    glBindBuffer(GL_ARRAY_BUFFER, m_labelTexCoords);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(labels.rectangles)), labels.rectangles.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    checkGLError();
}

// Uploads the anchors but sets no attribute pointers. The label pass attaches both buffers at each
// draw, since the rectangle buffer can be replaced and its attribute location depends on the
// program.
void TQGraphicsUnitCellManager::generateVertexData()
{
    const std::shared_ptr<TQPassContext> owner = engineForNames();
    if (!owner)
        return;
    owner->glNames().generateVertexArrays_count(&m_labelVertexArray, 1);
    owner->glNames().generateBuffers_count(&m_labelVertexBuffer, 1);
    glBindVertexArray(m_labelVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_labelVertexBuffer);
    // sizeof gives the size of the data because std::array stores its elements inline: 12 floats,
    // 48 bytes. With a std::vector it would not.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(kCellLabelAnchors)), kCellLabelAnchors.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

// Only the texture and the rectangles depend on the scale, so the vertex array and anchors stay.
// The old names are released first because generating overwrites the members that hold them.
void TQGraphicsUnitCellManager::regenerateLabelsWithGraphicsEngine(TQPassContext &engine)
{
    releaseTexture(m_labelTexture);
    releaseBuffer(m_labelTexCoords);
    generateLabelsWithGraphicsEngine(engine);
}

void TQGraphicsUnitCellManager::releaseLabelNames()
{
    releaseTexture(m_labelTexture);
    releaseVertexArray(m_labelVertexArray);
    releaseBuffer(m_labelVertexBuffer);
    releaseBuffer(m_labelTexCoords);
}

// ---- Passes ---------------------------------------------------------------------------

void TQGraphicsUnitCellManager::drawOpaqueWithGraphicsEngine(TQPassContext &engine)
{
    // The same call as for a peel layer; the sub-passes tell the two apart by the transparent()
    // state of the plot specs.
    drawWithGraphicsEngine_overlapCorrection(engine, true);
}

// Filled faces count whatever the frame's overlap correction, because the face pass does not ask
// for it.
bool TQGraphicsUnitCellManager::hasTranslucentContent() const
{
    return std::any_of(m_allBuffers.begin(), m_allBuffers.end(), [](const auto &holder) {
        const std::shared_ptr<TQCrystal> crystal = holder ? holder->crystal() : nullptr;
        const std::shared_ptr<TQUnitCellFrame> frame = crystal ? crystal->cellFrame() : nullptr;
        return frame && crystal->visible() && frame->show() && (frame->fillFaces() || frame->showLabels());
    });
}

bool TQGraphicsUnitCellManager::drawsOverPicture() const
{
    return std::any_of(m_allBuffers.begin(), m_allBuffers.end(), [](const auto &holder) {
        const std::shared_ptr<TQCrystal> crystal = holder ? holder->crystal() : nullptr;
        const std::shared_ptr<TQUnitCellFrame> frame = crystal ? crystal->cellFrame() : nullptr;
        return frame && crystal->visible() && frame->show() && !frame->useOverlapCorrection();
    });
}

void TQGraphicsUnitCellManager::drawTransparentLayer_withGraphicsEngine(int /*layer*/, TQPassContext &engine)
{
    // The layer number is not needed: each layer issues the same draws, and the programs learn
    // through uniforms that peeling is on.
    drawWithGraphicsEngine_overlapCorrection(engine, true);
}

void TQGraphicsUnitCellManager::drawWithGraphicsEngine_overlapCorrection(TQPassContext &engine,
                                                                        bool overlapCorrection)
{
    // The sub-passes use the active plot specs without testing them, so this is the guard they
    // rely on; calling one directly requires the specs to be set.
    if (m_allBuffers.empty() || !engine.activePlotSpecs())
        return;
    drawUnitCellFramesWithGraphicsEngine_overlapCorrection(engine, overlapCorrection);
    drawUnitCellFacesWithGraphicsEngine_overlapCorrection(engine, overlapCorrection);
    drawUnitCellLabelsWithGraphicsEngine_overlapCorrection(engine, overlapCorrection);
    glBindVertexArray(0);
}

void TQGraphicsUnitCellManager::drawUnitCellFramesWithGraphicsEngine_overlapCorrection(TQPassContext &engine,
                                                                                      bool overlapCorrection)
{
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("unitCellFrameShader"));
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    // Inside the scene the lines belong to one kind of pass. Without depth fading the opaque pass
    // draws them and the layers return here; with it the opaque pass returns and the layers draw.
    // Over the picture the test does not apply.
    if (overlapCorrection && plotSpecs->transparent() != plotSpecs->useDepthFading())
        return;
    setCellFrameViewUniforms(program, engine, *plotSpecs, overlapCorrection);
    for (const std::shared_ptr<TQGraphicsUnitCellBuffers> &holder : m_allBuffers) {
        const std::shared_ptr<TQCrystal> crystal = holder->crystal();
        const std::shared_ptr<TQUnitCellFrame> frame = crystal ? crystal->cellFrame() : nullptr;
        // Comparing the frame's own flag with the argument sends each crystal's lines either to
        // the scene or over the picture, not to both.
        if (!frame || !crystal->visible() || !frame->show() || frame->useOverlapCorrection() != overlapCorrection
            || holder->total() == 0)
            continue;
        const ColorRec line = colorRecFromColor(frame->lineColor());
        TQPassUniforms::setVec4(program, "unitCellColor", line.red, line.green, line.blue, 1.0);
        TQPassUniforms::setFloat(program, "lineWidth", frame->lineWidth());
        TQPassUniforms::setInt(program, "lineStyle", frame->style());
        TQPassUniforms::setMatrix(program, "rotationMatrix", crystal->glRotationMat(), true);
        setStructurePlacement(program, *crystal, *plotSpecs);
        TQPassUniforms::setInt(program, "emphasizeFront", frame->emphasizeFrontEdges() ? 1 : 0);
        // Set inside the loop because the depth range belongs to the crystal, not to the view.
        if (plotSpecs->useDepthFading()) {
            TQPassUniforms::setDepthProfile(program, *plotSpecs);
            TQPassUniforms::setFloat(program, "furthestZ", crystal->atomZMin());
            TQPassUniforms::setFloat(program, "maxDim", crystal->maxDim());
            TQPassUniforms::setInt(program, "backgroundTexture", 6);
        }
        glBindVertexArray(holder->edgeVertexArray());
        attachFloats(0, holder->edgeVertexBuffer(), 3);
        attachFloats(1, holder->edgeNormalBuffer(), 3);
        // total() has to be a number of vertices, not of lines: GL_LINES uses two per edge, so 12
        // edges need 24.
        glDrawArrays(GL_LINES, 0, holder->total());
        checkGLError();
    }
    glBindVertexArray(0);
}

void TQGraphicsUnitCellManager::drawUnitCellFacesWithGraphicsEngine_overlapCorrection(TQPassContext &engine,
                                                                                     bool overlapCorrection)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    // Faces are drawn in the peel layers only. The frame's overlap correction is not tested below,
    // so a frame whose lines go over the picture still has its faces inside the scene.
    if (!overlapCorrection || !plotSpecs->transparent())
        return;
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("unitCellFaceShader"));
    TQPassUniforms::setInt(program, "depthMinima", 7);
    TQPassUniforms::setInt(program, "isTransparent", 1);
    // The far faces of a translucent block show through the near ones, so both windings must be
    // drawn. Blending is off so that a layer stores its own colour, unmixed, for the later
    // compositing.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    for (const std::shared_ptr<TQGraphicsUnitCellBuffers> &holder : m_allBuffers) {
        const std::shared_ptr<TQCrystal> crystal = holder->crystal();
        const std::shared_ptr<TQUnitCellFrame> frame = crystal ? crystal->cellFrame() : nullptr;
        // Fewer than 24 vertices would let the loop of fans read past the end of the buffer.
        if (!frame || !frame->show() || !frame->fillFaces() || !crystal->visible()
            || holder->numFaceVertices() < kCellFaceCount * kCellFaceVertices)
            continue;
        setStructurePlacement(program, *crystal, *plotSpecs);
        const ColorRec face = colorRecFromColor(frame->faceColor());
        TQPassUniforms::setVec4(program, "unitCellFaceColor", face.red, face.green, face.blue, frame->faceOpacity());
        glBindVertexArray(holder->faceVertexArray());
        attachFloats(0, holder->faceVertexBuffer(), 3);
        // One fan per face, starting at 0, 4, 8, 12, 16 and 20. A single fan over all 24 vertices
        // would join the faces through the first vertex.
        for (int first = 0; first < kCellFaceCount * kCellFaceVertices; first += kCellFaceVertices)
            glDrawArrays(GL_TRIANGLE_FAN, first, kCellFaceVertices);
        checkGLError();
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

void TQGraphicsUnitCellManager::drawUnitCellLabelsWithGraphicsEngine_overlapCorrection(TQPassContext &engine,
                                                                                      bool overlapCorrection)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    // Any difference in either scale, however small, remakes the label picture. This precedes the
    // early returns, so even a pass that draws no labels brings it up to date.
    if (engine.labelScale() != m_labelTextureScale)
        regenerateLabelsWithGraphicsEngine(engine);
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("unitCellLabelShader"));
    // In the scene the labels are drawn in the peel layers alone; the call over the picture passes
    // this test.
    if (overlapCorrection && !plotSpecs->transparent())
        return;
    // From here on the unit is reserved, so each way out has to reach releaseTextureUnit below.
    const std::optional<GLenum> unit = engine.getTextureUnit();
    if (!unit)
        return;
    const std::array<double, 2> labelScale = engine.labelScale();
    // For a viewport 800 wide and a label scale of 2, vx is 400 and the pixel width 2 / 400 =
    // 0.005; drawing oversized by 3 makes it 6 / 400 = 0.015.
    const double vx = engine.viewportWidth() / labelScale[0];
    const double vy = engine.viewportHeight() / labelScale[1];
    const double pixels = engine.drawOversized() ? 2.0 * engine.oversizeAmount() : 2.0;
    // Chooses black text with a white outer colour on a light background and the reverse on a dark
    // one. A luminance of exactly 0.5 counts as dark.
    const bool lightBackground = colorRecLuminance(plotSpecs->backColorRec()) > 0.5;
    const GLint texCoordsLocation = glGetAttribLocation(program, "texCoords");

    for (const std::shared_ptr<TQGraphicsUnitCellBuffers> &holder : m_allBuffers) {
        const std::shared_ptr<TQCrystal> crystal = holder->crystal();
        const std::shared_ptr<TQUnitCellFrame> frame = crystal ? crystal->cellFrame() : nullptr;
        if (!frame || frame->useOverlapCorrection() != overlapCorrection || !frame->show() || !frame->showLabels()
            || !crystal->visible())
            continue;
        // The labels use the shared anchors instead of the holder's geometry, so the block's
        // counts are asked whether there are cells to label.
        const IntVectorRec counts = frame->getNumCells();
        if (counts.x == 0 || counts.y == 0 || counts.z == 0)
            continue;
        glBindVertexArray(m_labelVertexArray);
        glActiveTexture(*unit);
        glBindTexture(GL_TEXTURE_2D, m_labelTexture);
        // Unit 0 is made active again so that later texture binds do not replace the one on the
        // reserved unit.
        glActiveTexture(GL_TEXTURE0);
        // A sampler uniform takes the index of the unit, not its enum: GL_TEXTURE3 is passed as 3.
        TQPassUniforms::setInt(program, "labelTexture", GLint(*unit - GL_TEXTURE0));
        // The program is the same for all crystals, so if it lacks one of these matrices no label
        // can be placed. Leaving by break instead of return still releases the texture unit.
        if (glGetUniformLocation(program, "orientationMatrix") < 0
            || glGetUniformLocation(program, "projectionMatrix") < 0)
            break;
        TQPassUniforms::setMatrix(program, "orientationMatrix", crystal->glOriMat(), true);
        // The label projection may carry the stereo turn, which is why setStructurePlacement is
        // not used here.
        TQPassUniforms::setMatrix(program, "projectionMatrix", labelProjection(*plotSpecs), false);
        TQPassUniforms::setFloat(program, "screenScaleFactor", 1.0);
        TQPassUniforms::setVec2(program, "pixelSize", pixels / vx, pixels / vy);
        const VectorRec centre = crystal->plotCentre();
        TQPassUniforms::setVec4(program, "structureCentre", centre.x, centre.y, centre.z, 0.0);
        // The anchors are the same for each crystal; this uniform carries where its own block
        // begins.
        const IntVectorRec cellMin = frame->getCellMin();
        const GLint cellMinLocation = glGetUniformLocation(program, "cellMin");
        if (cellMinLocation >= 0)
            glUniform3i(cellMinLocation, cellMin.x, cellMin.y, cellMin.z);
        TQPassUniforms::setVec4(program, "textInnerColor", lightBackground ? 0.0 : 1.0, lightBackground ? 0.0 : 1.0,
                lightBackground ? 0.0 : 1.0, 1.0);
        TQPassUniforms::setVec4(program, "textOuterColor", lightBackground ? 1.0 : 0.0, lightBackground ? 1.0 : 0.0,
                lightBackground ? 1.0 : 0.0, 1.0);
        TQPassUniforms::setInt(program, "backgroundTexture", 6);
        TQPassUniforms::setInt(program, "depthTesting", overlapCorrection && plotSpecs->useDepthFading() ? 1 : 0);
        const bool peeling = peelsLayers(*plotSpecs, overlapCorrection);
        TQPassUniforms::setInt(program, "depthMinima", peeling ? 7 : 0);
        TQPassUniforms::setInt(program, "isTransparent", peeling ? 1 : 0);
        TQPassUniforms::setFloat(program, "scale", 1.0);
        attachFloats(0, m_labelVertexBuffer, 3);
        // A missing attribute is reported as -1, which as a GLuint would become 4294967295, not a
        // valid index.
        if (texCoordsLocation >= 0)
            attachFloats(GLuint(texCoordsLocation), m_labelTexCoords, 4);
        glDrawArrays(GL_POINTS, 0, 4);
        checkGLError();
    }
    engine.releaseTextureUnit(*unit);
    glBindVertexArray(0);
}

// Reads until no error is left, because OpenGL may hold several flags. They carry no origin, so an
// error raised earlier by other code is logged here too. A context must be current.
void TQGraphicsUnitCellManager::checkGLError()
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        TQLog::processLog(QStringLiteral("TQGraphicsUnitCellManager detected an OpenGLError : %1")
                              .arg(TQGLChecks::translateGLError(error)));
}
