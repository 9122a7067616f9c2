// Bond distance labels: which structures' labels to rebuild, the glyph atlas
// of the distinct length texts, the five per-label buffers and the label
// pass, drawn in the transparent layers.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "display/TQPlotSpecs.h"
#include "model/TQBond.h"
#include "platform/TQLog.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQImageTextureUpload.h"
#include "render/engine/TQPassUniforms.h"
#include "render/atoms_bonds/TQBondLabelContent.h"
#include "render/atoms_bonds/TQGraphicsBondLabelBuffers.h"
#include "render/atoms_bonds/TQGraphicsLabel.h"
#include "render/atoms_bonds/TQLabelAtlas.h"
#include "render/engine/TQGraphicsCylinder.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/cards/TQGraphicsBondLabelCard.h"
#include "structure/TQModelType.h"
#include "structure/TQStructure.h"

#include <algorithm>

namespace {

// The largest bond-label atlas, in pixels a side: the distinct length texts
// of a structure fit easily at screen sizes, and a magnified export shrinks
// its glyphs into this rather than into an image of the GL's full texture
// size (a gigabyte at 16384 pixels).
constexpr int kLargestBondLabelAtlas = 4096;

using BondLabelCards = TQGraphicsBondsManager::BondLabelCards;

// Order and length count as well as content: the same labels queued in another order make the
// structure's atlas and buffers be built again. A null card equals nothing, not even another null,
// so a visible structure whose list holds one is rebuilt on every call.
bool bondLabelCardsEqual(const BondLabelCards &queued, const BondLabelCards &previous)
{
    return std::equal(queued.begin(), queued.end(), previous.begin(), previous.end(),
                      [](const auto &a, const auto &b) { return a && b && a->isEqual(*b); });
}

// Gives one bond per card, with a null bond for a null card, so the list stays as long as the card
// list and agrees with the total the holder is given.
TQGraphicsBondsManager::Bonds bondsOfLabelCards(const BondLabelCards &cards)
{
    TQGraphicsBondsManager::Bonds bonds;
    bonds.reserve(cards.size());
    for (const auto &card : cards)
        bonds.push_back(card ? card->bond() : nullptr);
    return bonds;
}

// An expired structure counts as hidden, so the callers need no separate test before they skip it.
bool bondLabelStructureVisible(const std::weak_ptr<TQStructure> &key)
{
    const std::shared_ptr<TQStructure> structure = key.lock();
    return structure && structure->visible();
}

// Label placement values by model type: the sphere scale and smallest radius
// of the atoms the label keeps clear of, and the bond's radius.
void setBondLabelStructureUniforms(GLuint program, const TQStructure &structure)
{
    const int modelType = structure.modelType();
    // The structure's own sphere fraction holds for the model types not named here. Stick and wire
    // frame scale the atom radius away altogether, while thermal ellipsoids take it unscaled.
    float atomScale = float(structure.bsSphereRadiusFrac());
    if (modelType == kStickModel || modelType == kWireFrameModel)
        atomScale = 0.0f;
    else if (modelType == kThermalEllipsoidModel)
        atomScale = 1.0f;
    // The set of types differs from the one above: polyhedral models keep their scale but lose the
    // minimum, and wire frames lose their scale but keep the minimum.
    float minimumRadius = float(structure.minBSSphereRadius());
    if (modelType == kPolyhedralModel || modelType == kStickModel)
        minimumRadius = 0.0f;
    else if (modelType == kThermalEllipsoidModel)
        minimumRadius = 0.1f;
    // Both fractions are relative to the smallest ball radius: a fraction of 0.2 with a ball
    // radius of 0.5 gives a bond radius of 0.1, and 0.01 as its square.
    const double radius =
        (modelType == kStickModel ? structure.stickRadiusFrac() : structure.bondRadiusFrac()) * structure.minBallRadius();
    // GL_TRUE has GL transpose the structure's matrices on upload. The projection matrix is passed
    // with GL_FALSE, so the two kinds are stored in opposite orders and their flags must not be
    // swapped.
    glUniformMatrix4fv(glGetUniformLocation(program, "orientationMatrix"), 1, GL_TRUE, structure.glOriMat().m);
    glUniform1f(glGetUniformLocation(program, "atomScale"), atomScale);
    glUniform1f(glGetUniformLocation(program, "bondRadius"), float(radius));
    glUniform1f(glGetUniformLocation(program, "bondRadiusSquared"), float(radius * radius));
    glUniform1f(glGetUniformLocation(program, "minimumRadius"), minimumRadius);
}

void setBondLabelTextColours(GLuint program, const TQPlotSpecs &plotSpecs)
{
    // The ink is black or white, whichever stands out from the background's luminance, and the
    // outline is its opposite. Full green alone gives 0.7152, above one half, so the text is black
    // with a white outline; full red alone gives 0.21236, so it is white with a black one.
    const ColorRec back = plotSpecs.backColorRec();
    const double luminance = 0.21236 * back.red + 0.7152 * back.green + 0.0722 * back.blue;
    const bool lightBackground = float(luminance) > 0.5f;
    const float ink = lightBackground ? 0.0f : 1.0f;
    glUniform4f(glGetUniformLocation(program, "textColor"), ink, ink, ink, 1.0f);
    glUniform4f(glGetUniformLocation(program, "textOutlineColor"), 1.0f - ink, 1.0f - ink, 1.0f - ink, 1.0f);
}

} // namespace

// Any style not listed, zero and negative numbers included, falls to the default of 1.
float TQGraphicsBondsManager::bondLabelRadiusForBondStyle(int style)
{
    switch (style) {
    case 2:
    case 4:
    case 6:
    case 7:
    case 8:
        return 0.0f;
    case 15:
    case 24:
        return 3.0f;
    case 16:
    case 25:
        return 3.5f;
    default:
        return 1.0f;
    }
}

// Works in two steps. The first compares the queued cards with those of the last build, drops
// structures that queue no labels any more and refreshes the draw list from holders that still
// fit. The second runs only if something changed, and builds new holders just for the structures
// that have no fitting one. With nothing queued at all, every holder and record of earlier labels
// is let go.
void TQGraphicsBondsManager::processBondLabelListsWithGraphicsEngine(TQPassContext &engine)
{
    if (m_bondLabelsToDraw.empty()) {
        m_allLabelBuffers.clear();
        m_currentBondLabels.clear();
        m_labelBuffersByStructure.clear();
        return;
    }
    bool changed = false;
    const auto inDrawList = [this](const std::shared_ptr<TQGraphicsBondLabelBuffers> &holder) {
        return holder && std::find(m_allLabelBuffers.begin(), m_allLabelBuffers.end(), holder) != m_allLabelBuffers.end();
    };
    for (const auto &[key, cards] : m_bondLabelsToDraw) {
        if (!bondLabelStructureVisible(key))
            continue;
        const auto previous = m_currentBondLabels.find(key);
        if (previous == m_currentBondLabels.end()) {
            changed = true;
        } else if (!bondLabelCardsEqual(cards, previous->second)) {
            // Erasing the old cards marks the structure as changed: the draw list below passes it
            // over, and the build loop finds no previous cards and makes a new holder.
            m_currentBondLabels.erase(previous);
            changed = true;
        } else {
            // The cards are the same, but the holder may have left the draw list, as it does while
            // its structure is hidden. Showing the structure again then counts as a change,
            // although its holder is reused.
            const auto holder = m_labelBuffersByStructure.find(key);
            if (holder == m_labelBuffersByStructure.end() || !inDrawList(holder->second))
                changed = true;
        }
    }
    std::vector<std::weak_ptr<TQStructure>> dropped;
    for (auto previous = m_currentBondLabels.begin(); previous != m_currentBondLabels.end();) {
        // Only a visible structure is dropped for queueing no labels. A hidden one keeps its entry
        // here, so hiding alone does not discard its holder.
        if (bondLabelStructureVisible(previous->first) && !m_bondLabelsToDraw.contains(previous->first)) {
            dropped.push_back(previous->first);
            previous = m_currentBondLabels.erase(previous);
            changed = true;
        } else {
            ++previous;
        }
    }

    LabelBuffersList drawList;
    for (const auto &[key, cards] : m_bondLabelsToDraw) {
        // Structures with new cards lost their entry above, so their outdated holders stay out of
        // this list.
        if (!bondLabelStructureVisible(key) || !m_currentBondLabels.contains(key))
            continue;
        const auto holder = m_labelBuffersByStructure.find(key);
        if (holder == m_labelBuffersByStructure.end() || !holder->second) {
            TQLog::processLog(QStringLiteral("TQGraphicsBondsManager - failed to buffer bond labels"));
            // Cards on record without a holder force the second step, which then builds the
            // missing holder.
            changed = true;
            continue;
        }
        drawList.push_back(holder->second);
    }
    // Set even when nothing changed, so that hiding a structure takes its labels off the draw list
    // without a rebuild.
    m_allLabelBuffers = drawList;
    if (!changed)
        return;

    for (const std::weak_ptr<TQStructure> &key : dropped)
        m_labelBuffersByStructure.erase(key);
    for (const auto &[key, cards] : m_bondLabelsToDraw) {
        const std::shared_ptr<TQStructure> structure = key.lock();
        if (!structure || !structure->visible())
            continue;
        const auto previous = m_currentBondLabels.find(key);
        const auto existing = m_labelBuffersByStructure.find(key);
        if (previous != m_currentBondLabels.end() && existing != m_labelBuffersByStructure.end() && existing->second &&
            bondLabelCardsEqual(cards, previous->second)) {
            // The first step has usually listed this holder already; a second entry would draw its
            // labels twice.
            if (std::find(m_allLabelBuffers.begin(), m_allLabelBuffers.end(), existing->second) ==
                m_allLabelBuffers.end())
                m_allLabelBuffers.push_back(existing->second);
            continue;
        }
        // A changed structure gets a fresh holder instead of having its old one refilled. The old
        // one is released when the map entry is replaced below.
        auto holder = TQGraphicsBondLabelBuffers::create();
        holder->setStructure(structure);
        holder->setTotal(unsigned(cards.size()));
        processLabelsForBonds_inStructure_withBuffers_graphicsEngine(bondsOfLabelCards(cards), *structure, *holder,
                                                                     engine);
        m_allLabelBuffers.push_back(holder);
        m_labelBuffersByStructure[key] = holder;
    }
    // These are the cards the next call compares with. The early return above leaves the former
    // ones in place.
    m_currentBondLabels = m_bondLabelsToDraw;
}

void TQGraphicsBondsManager::processLabelsForBonds_inStructure_withBuffers_graphicsEngine(
    const Bonds &bonds, TQStructure &structure, TQGraphicsBondLabelBuffers &buffers, TQPassContext &engine)
{
    // The texture name travels through the member: it is taken from the holder, replaced by the
    // generation step, and handed back below. The holder's own name is zeroed meanwhile, so that
    // it does not keep one that has been deleted.
    m_bondLabelTexture = buffers.labelTexture();
    buffers.setLabelTexture(0);
    // A scale of zero or less counts as 1. A 12 point font at a label scale of 2 is laid out at
    // 24.
    const double labelScale = engine.labelScale()[0];
    generateLabelsForBonds_withFont_atSize(bonds, structure.labelFontName(),
                                           float(structure.labelFontSize() * (labelScale > 0.0 ? labelScale : 1.0)));
    // Must follow the generation, which fills the label data that this lookup reads.
    const BondLabelRecords records = TQBondLabelContent::recordsForBonds(
        bonds, structure, [this](const QString &key) { return m_bondLabelData.value(key); });
    buffers.setLabelTexture(m_bondLabelTexture);
    buffers.setGlyphScale(m_bondLabelGlyphScale);
    // The holder has the name now. Left in the member, it could be deleted by a later generation
    // while the holder still draws with it.
    m_bondLabelTexture = 0;
    buffers.uploadRecords(records);
    glBindVertexArray(0);
}

void TQGraphicsBondsManager::generateLabelsForBonds_withFont_atSize(const Bonds &bonds, const QString &fontName,
                                                                    float size)
{
    std::shared_ptr<TQPassContext> engine = creator();
    if (!engine)
        engine = activeEngine();
    // Deletes the name found in the member first, so a caller must put there only a texture it is
    // ready to lose. With an engine at hand, names are deleted and generated through its registry,
    // otherwise directly by GL.
    if (engine)
        engine->glNames().deleteTexture(m_bondLabelTexture);
    else if (m_bondLabelTexture != 0)
        glDeleteTextures(1, &m_bondLabelTexture);
    m_bondLabelTexture = 0;
    if (engine)
        engine->glNames().generateTextures_count(&m_bondLabelTexture, 1);
    else
        glGenTextures(1, &m_bondLabelTexture);
    glBindTexture(GL_TEXTURE_2D, m_bondLabelTexture);

    const QStringList keys = TQBondLabelContent::distinctKeysForBonds(bonds);
    QStringList texts;
    texts.reserve(keys.size());
    for (const QString &key : keys)
        texts << key + QStringLiteral(" \u00c5");
    // One atlas within the texture size limit: too many or too large texts
    // get smaller glyphs (and a log line) rather than no atlas at all.
    const double backing = engine ? engine->backingScaleFactor() : 1.0;
    TQLabelAtlas atlas;
    // The smaller limit wins: a GL limit of 16384 gives an atlas of at most 4096, a limit of 2048
    // one of at most 2048.
    atlas.layoutTexts_withFont_atSize_screenScale_backingScale_maximumTextureSize(
        texts, fontName, double(size), 1.0, backing,
        std::min(TQDrawingPath::maximumTextureSize(), kLargestBondLabelAtlas));
    if (!atlas.degradationMessage().isEmpty())
        TQLog::processLog(QStringLiteral("TQGraphicsBondsManager: bond labels: %1").arg(atlas.degradationMessage()));
    const QImage image = atlas.image(backing);
    uploadImageToBoundTexture(engine ? engine->rgbaBitmapImageRefForImage(image)
                                : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
    glBindTexture(GL_TEXTURE_2D, 0);

    LabelData entries;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // The atlas labels are read by the index of their text, so keys, texts and labels must
        // keep the same order. A text without a label gets no entry in the table.
        const std::shared_ptr<TQGraphicsLabel> &label = atlas.labels()[std::size_t(i)];
        if (!label)
            continue;
        label->setContent(TQAttributedString(texts[i]));
        entries.insert(keys[i], label);
    }
    // The table is replaced, not extended: it holds the labels of the structure generated last, so
    // that structure's records must be built before the next generation.
    m_bondLabelData = entries;
    m_bondLabelGlyphScale = float(atlas.glyphScale());
}

void TQGraphicsBondsManager::bufferLabelsForShader_withOffset_buffers_modelType(
    GLuint /*program*/, int offset, const TQGraphicsBondLabelBuffers &buffers, int /*modelType*/) const
{
    // The point of the prefab, bound by the caller.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    // Divisor 0 steps this input per vertex, while the inputs below step once per instance. The
    // pointer is set before the loop, because the loop binds other array buffers.
    glVertexAttribDivisor(0, 0);
    const struct {
        GLuint location;
        GLint components;
        GLuint buffer;
    } inputs[] = {{1, 4, buffers.bondLabelTexCoordBuffer()}, {2, 3, buffers.bondAtomOnePositionBuffer()},
                  {3, 3, buffers.bondAtomTwoPositionBuffer()}, {4, 2, buffers.radiusBuffer()},
                  {5, 1, buffers.bondRadiusBuffer()}};
    for (const auto &input : inputs) {
        // The attribute pointer takes the buffer bound at the time of the call, so each buffer is
        // bound just before its own input is described.
        glBindBuffer(GL_ARRAY_BUFFER, input.buffer);
        // The offset counts labels and the pointer wants bytes: for 4 components, label 10 starts
        // at 10 * 4 * 4 = 160.
        const std::size_t start = std::size_t(offset) * std::size_t(input.components) * sizeof(float);
        glVertexAttribPointer(input.location, input.components, GL_FLOAT, GL_FALSE, 0,
                              reinterpret_cast<const void *>(start));
        glEnableVertexAttribArray(input.location);
        glVertexAttribDivisor(input.location, 1);
    }
    // The prefab's point also serves the line bonds, whose records use the
    // higher locations: the labels read none of them.
    for (GLuint location = 6; location < 16; ++location)
        glDisableVertexAttribArray(location);
}

void TQGraphicsBondsManager::drawLabelsWithGraphicsEngine(TQPassContext &engine)
{
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    if (!plotSpecs || !plotSpecs->transparent() || m_allLabelBuffers.empty() || !m_bondPrefab)
        return;
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("bondLabelShader"));
    if (program == 0)
        return;
    setBondLabelTextColours(program, *plotSpecs);
    // Taken after the other early returns, so that the single release at the end covers every way
    // on from here.
    const std::optional<GLenum> unit = engine.getTextureUnit();
    if (!unit) {
        TQLog::processLog(QStringLiteral("TQGraphicsBondsManager: no texture unit free for the bond labels"));
        return;
    }
    // The oversize factor is applied only at a backing scale of 1 or less; on denser screens it
    // stays 1.
    const double oversize =
        engine.backingScaleFactor() <= 1.0f && engine.drawOversized() ? engine.oversizeAmount() : 1.0;
    const std::array<double, 2> labelScale = engine.labelScale();
    const bool fading = plotSpecs->useDepthFading();
    for (const std::shared_ptr<TQGraphicsBondLabelBuffers> &holder : m_allLabelBuffers) {
        const std::shared_ptr<TQStructure> structure = holder ? holder->structure() : nullptr;
        if (!structure || !structure->visible() || structure->modelType() == kSpaceFillingModel || holder->total() == 0)
            continue;
        setBondLabelStructureUniforms(program, *structure);
        // Binds the vertex array and the point's buffer that the label inputs are then attached
        // to, so it has to come first.
        if (!m_bondPrefab->bindAtDetail(TQGraphicsCylinder::kLineDetail))
            continue;
        bufferLabelsForShader_withOffset_buffers_modelType(program, 0, *holder, structure->modelType());
        checkGLError();
        glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE,
                           plotSpecs->projectionMatrix().m);
        glUniformMatrix4fv(glGetUniformLocation(program, "rotationMatrix"), 1, GL_TRUE, structure->glRotationMat().m);
        const VectorRec centre = structure->plotCentre();
        glUniform4f(glGetUniformLocation(program, "structureCentre"), float(centre.x), float(centre.y),
                    float(centre.z), 0.0f);
        // A larger label scale makes the screen appear smaller to the shader: 1600 pixels at a
        // scale of 2 and an oversize of 2 are passed as 400. A scale of zero or less counts as 1.
        const auto scaledSize = [&](int pixels, double scale) {
            const double divisor = (scale > 0.0 ? scale : 1.0) * oversize;
            return float(double(pixels) / divisor);
        };
        glUniform2f(glGetUniformLocation(program, "screenSize"), scaledSize(engine.viewportWidth(), labelScale[0]),
                    scaledSize(engine.viewportHeight(), labelScale[1]));
        glUniform1f(glGetUniformLocation(program, "glyphScale"), holder->glyphScale());
        glActiveTexture(*unit);
        glBindTexture(GL_TEXTURE_2D, holder->labelTexture());
        // A sampler takes the unit's index, not its enum, hence the subtraction: GL_TEXTURE3
        // becomes 3.
        glUniform1i(glGetUniformLocation(program, "labelTexture"), int(*unit - GL_TEXTURE0));
        glUniform1i(glGetUniformLocation(program, "depthMinima"), TQPassUniforms::kDepthMinimaTextureUnit);
        glUniform1i(glGetUniformLocation(program, "isTransparent"), 1);
        glUniform1i(glGetUniformLocation(program, "isDepthFading"), fading ? 1 : 0);
        checkGLError();
        if (fading) {
            glUniform2fv(glGetUniformLocation(program, "depthProfile"), 6, plotSpecs->pointerToDepthProfile());
            glUniform1f(glGetUniformLocation(program, "furthestZ"), float(structure->atomZMin()));
            glUniform1f(glGetUniformLocation(program, "maxDim"), float(structure->maxDim()));
            glUniform1i(glGetUniformLocation(program, "backgroundTexture"), TQPassUniforms::kBackgroundTextureUnit);
        }
        checkGLError();
        // One point per instance, and one instance per label.
        glDrawElementsInstanced(GL_POINTS, 1, GL_UNSIGNED_INT, nullptr, GLsizei(holder->total()));
        checkGLError();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Unit 0 is made active again before the borrowed unit is given back, so later binds do not
    // land on that unit.
    glActiveTexture(GL_TEXTURE0);
    engine.releaseTextureUnit(*unit);
    glBindVertexArray(0);
}
