/*
 * Draws one display frame, from the list of structures to the pixels in the window. A frame either
 * replots, which clears the draw lists and queues the visible structures again, or keeps the lists
 * and only refreshes matrices. The picture is then drawn for one eye or two, each through
 * background, opaque, transparent, grid and composite passes, and copied or down-sampled to the
 * window. The active plot settings are a copy made for the frame, and the passes share state
 * through them, the stored viewport size and the colour mask. The export draws its tiles through
 * the same drawAllObjectsWithBuffers_viewportSize.
 */
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQPlotSpecs.h"
#include "render/engine/TQBackgroundPass.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphViewInterface.h"
#include "render/engine/TQRenderCommandQueue.h"
#include "render/engine/cards/TQGraphicsStructureCard.h"
#include "structure/TQStructure.h"

#include <set>
#include <utility>

namespace {

// Values of stereoMode() with passes of their own; stereo in another mode is drawn as a single
// eye.
constexpr int kSideBySideMode = 2;
constexpr int kRedBlueMode = 1;

// The colour mask is GL state that outlasts a draw and also limits glClear, so a channel left off
// by a red-blue composite would stay off for later passes.
void setGLColourMaskAllOn()
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

} // namespace

// Returns false, with nothing drawn or changed, while the display targets are not ready. Otherwise
// the frame is drawn under the busy lock and the result is true.
bool TQGraphicsEngine::drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(
    const TQPlotSpecs &plotSpecs, const std::vector<std::shared_ptr<TQStructure>> &structures, bool updateScreen,
    bool needsFullRedraw)
{
    if (!m_displayBuffers.Ready)
        return false;
    // Nothing queued to redraw (the first frame after a clear) needs a replot
    // too, and so do draw lists that an export or a preview filled since.
    const bool drawListsHoldLastFrame = m_drawListClearsOfLastReplot == sceneManagers().drawListClears();
    const bool fullReplot = needsFullRedraw || !sceneManagers().hasItemsToRedraw() || !drawListsHoldLastFrame;

    getBusyLock();
    m_displayPeeledInFrame = false;
    // Set before the draw lists are cleared, because clearDrawLists compares this list with the
    // stored cards.
    m_allStructures = structures;
    // Scale and stereo rotation are changed while drawing, so the frame works on a copy and the
    // caller's settings stay as given. The background sizing on the next line already reads it.
    setActivePlotSpecs(plotSpecs.copy());
    sizeDisplayBackgroundToItsFill();
    if (fullReplot)
        clearDrawLists();

    // Kept because an oversized frame puts the buffer's size into the members until the picture is
    // done.
    const int windowWidth = m_viewportWidth;
    const int windowHeight = m_viewportHeight;
    if (m_canDrawOversized)
        beginOversizedFrame();
    else
        // The window system may have moved the viewport since the last frame.
        glViewport(0, 0, windowWidth, windowHeight);
    m_ABufferLayers = ScreenBuffers::kPeelLayers;

    if (fullReplot) {
        plotAllStructures();
        // Noted after this frame's own clear, so that only a later one, such as an export's, makes
        // the next frame replot.
        m_drawListClearsOfLastReplot = sceneManagers().drawListClears();
        ++m_fullReplots;
    } else
        updateMatricesOfVisibleStructures();

    // Judged only after a replot, since lists kept from an earlier frame may still hold something
    // to draw.
    if (fullReplot && frameShowsOnlyTheBackground())
        drawBackgroundOnlyFrame();
    else
        drawPictureAndCopyToWindow(windowWidth, windowHeight);
    releaseAllTextureUnits();
    if (updateScreen && m_graphView != nullptr)
        m_graphView->swapBuffers();
    deleteGLObjects();
    // One time serves both the stamp and the idle test, so a frame that has just peeled counts as
    // zero time idle.
    const Clock::time_point now = Clock::now();
    if (m_displayPeeledInFrame)
        m_displayPeeledAt = now;
    releaseBusyLock();
    // Called after the lock is released, because releasing the targets takes the busy lock itself.
    releaseIdlePeelTargetsAsOf(now);
    TQGLChecks::checkGLError();
    return true;
}

void TQGraphicsEngine::sizeDisplayBackgroundToItsFill()
{
    using Size = std::array<std::uint32_t, 2>;
    // A fill of one colour needs a single texel, whatever the window's size; any other fill gets
    // the size of the display targets. Memory is allocated again only when the wanted size
    // changes.
    const Size wanted = TQBackgroundPass::fillsOneColour(*activePlotSpecs()) ? Size{1, 1} : m_displayBuffers.size;
    if (m_displayBuffers.backgroundSize != wanted)
        allocateBackgroundBuffer_width_height(&m_displayBuffers, int(wanted[0]), int(wanted[1]));
}

void TQGraphicsEngine::drawPictureAndCopyToWindow(int windowWidth, int windowHeight)
{
    drawAllObjectsWithBuffers_viewportSize(m_displayBuffers, {double(m_viewportWidth), double(m_viewportHeight)});
    setGLColourMaskAllOn();

    if (m_canDrawOversized) {
        // Comes before the down-sample, so that the viewport and the stored sizes are the window's
        // again when the window is written.
        endOversizedFrame(windowWidth, windowHeight);
        // The down-sample writes the window's pixels as they would be copied
        // from the anti-aliasing target, without the window-sized copy.
        drawResizedScreen_intoFramebuffer(&m_displayBuffers, windowFramebuffer());
        glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer());
    } else
        copyPictureToWindow(m_displayBuffers.OutputFramebuffer);
}

bool TQGraphicsEngine::frameShowsOnlyTheBackground() const
{
    // Replotted without a structure, nothing reaches the opaque image or a
    // peel layer: the managers' lists are empty, and neither the axes nor the
    // queued commands draw. A frame drawn at twice the size is down-sampled
    // from the output.
    const TQSceneManagerList &managers = std::as_const(*m_scene).sceneManagers();
    // Stereo is left out because the short path draws a single eye, and a unit cell drawn over the
    // picture because that path has no step for it.
    return m_allStructures.empty() && managers.drawOnlyWhatStructuresQueue() && !m_canDrawOversized
           && !activePlotSpecs()->useStereo() && !unitCellDrawsOverPicture();
}

// Goes through the steps of a single eye without the opaque and transparent passes, and composites
// straight into the window, so no copy follows.
void TQGraphicsEngine::drawBackgroundOnlyFrame()
{
    m_colorMask = {true, true, true};
    restoreFullViewport(m_viewportWidth, m_viewportHeight);
    activePlotSpecs()->setStereoRotation(0.0);
    bindEyeTextureUnits(m_displayBuffers);
    drawViewAndBackgroundWithBuffers(m_displayBuffers, false);
    drawGridPassWithBuffers(m_displayBuffers);
    drawBackgroundComposite(m_displayBuffers, windowFramebuffer());
    // Done here because drawAllObjectsWithBuffers_viewportSize, which clears the commands of other
    // frames, is skipped.
    m_renderCommandQueue->clearRenderCommands();
    glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer());
}

bool TQGraphicsEngine::holdsIdlePeelTargets() const
{
    return m_displayBuffers.holdsPeelTargets() && !m_displayPeeledInFrame;
}

// Idle time counts from the last frame that peeled, and targets idle for exactly the lifetime are
// released too. Transparent content that comes and goes within that span does not cost an
// allocation each time.
void TQGraphicsEngine::releaseIdlePeelTargetsAsOf(Clock::time_point now)
{
    if (holdsIdlePeelTargets() && now - m_displayPeeledAt >= kIdlePeelTargetLifetime)
        releaseDisplayPeelTargets();
}

// Does nothing when no peel targets are held; otherwise it takes the busy lock itself.
void TQGraphicsEngine::releaseDisplayPeelTargets()
{
    if (!m_displayBuffers.holdsPeelTargets())
        return;
    getBusyLock();
    m_screenTargets.releasePeelTargets(&m_displayBuffers);
    m_displayPeeledInFrame = false;
    releaseBusyLock();
}

// Has to be paired with endOversizedFrame within the frame. The scale grows with the buffer so
// that the view keeps its extent: a scale of 1.5 at an amount of 2 becomes 3, and the division at
// the end brings back 1.5.
void TQGraphicsEngine::beginOversizedFrame()
{
    m_viewportWidth = m_bufferWidth;
    m_viewportHeight = m_bufferHeight;
    const auto plotSpecs = activePlotSpecs();
    plotSpecs->setScale(plotSpecs->scale() * m_oversizeAmount);
    m_drawOversized = true;
    glViewport(0, 0, m_bufferWidth, m_bufferHeight);
}

void TQGraphicsEngine::endOversizedFrame(int windowWidth, int windowHeight)
{
    m_viewportWidth = windowWidth;
    m_viewportHeight = windowHeight;
    glViewport(0, 0, windowWidth, windowHeight);
    const auto plotSpecs = activePlotSpecs();
    plotSpecs->setScale(plotSpecs->scale() / m_oversizeAmount);
    m_drawOversized = false;
}

void TQGraphicsEngine::setKeepsUnchangedTargets(bool keeps)
{
    m_keepsUnchangedTargets = keeps;
    // The fill kept so far is dropped whichever way the setting goes, so the next background is
    // drawn afresh.
    m_backgroundPass->forgetKeptFill();
}

// Without a view this is 0, the default framebuffer of the GL context.
GLuint TQGraphicsEngine::windowFramebuffer() const
{
    return m_graphView != nullptr ? m_graphView->windowFramebuffer() : 0;
}

// Source and target rectangles are the same size, so the linear filter blends no neighbouring
// pixels. The window is left bound for both reading and drawing.
void TQGraphicsEngine::copyPictureToWindow(GLuint pictureFramebuffer)
{
    const GLuint window = windowFramebuffer();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window);
    glBlitFramebuffer(0, 0, m_viewportWidth, m_viewportHeight, 0, 0, m_viewportWidth, m_viewportHeight,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, window);
}

// The short way for a frame that keeps its draw lists: what is queued stays, and only the matrices
// follow the structures.
void TQGraphicsEngine::updateMatricesOfVisibleStructures()
{
    for (const std::shared_ptr<TQStructure> &structure : m_allStructures) {
        if (structure->visible())
            structure->updateGLMatrices();
    }
}

// Entries of the list must not be null. Hidden structures are neither queued nor remapped.
void TQGraphicsEngine::plotAllStructures()
{
    const bool redBlue = activePlotSpecs()->useRedBlueStereo();
    const bool greyscale = activePlotSpecs()->useRedBlueGreyscale();
    for (const std::shared_ptr<TQStructure> &structure : m_allStructures) {
        if (!structure->visible())
            continue;
        if (redBlue) {
            // Remapped before drawInView, so that the colours queued are those for red-blue
            // stereo. The structure is remembered so that its own colours can be put back after
            // both eyes.
            structure->optimizeForRedBlueStereo(greyscale);
            m_redBlueRemappedStructures.push_back(structure);
        }
        structure->drawInView(*m_scene);
    }
    sceneManagers().processDrawListsWithGraphicsEngine(*this);
    TQGLChecks::checkGLError();
}

void TQGraphicsEngine::restoreRedBlueRemappedStructures()
{
    // Only what this engine remapped goes back, once: a frame that did not
    // remap must not write saved colours over the user's.
    for (const std::shared_ptr<TQStructure> &structure : m_redBlueRemappedStructures)
        structure->restoreFromRedBlueStereo();
    // Emptied so that a later red-blue frame that only refreshes matrices restores nothing a
    // second time.
    m_redBlueRemappedStructures.clear();
}

// Comparing the cards here lets the managers drop entries of changed or departed structures before
// anything is queued again.
void TQGraphicsEngine::clearDrawLists()
{
    sceneManagers().clearDrawLists();
    m_renderCommandQueue->clearRenderRequests();
    compareStructures();
}

// Compares a fresh card of each structure with the stored one. An equal card changes nothing, a
// different one releases the structure's entries and is stored, and a new structure only gets its
// card. With A and B stored and a frame of a changed A and a new C, A is released and stored anew,
// C is stored, and B is released and erased.
void TQGraphicsEngine::compareStructures()
{
    std::set<const TQStructure *> inFrame;
    for (const std::shared_ptr<TQStructure> &structure : m_allStructures) {
        inFrame.insert(structure.get());
        auto card = TQGraphicsStructureCard::createWithStructure(*structure);
        const auto stored = m_structureCards.find(structure);
        if (stored != m_structureCards.end() && stored->second->isEqual(*card))
            continue;
        if (stored != m_structureCards.end())
            sceneManagers().releaseStructure(*structure);
        m_structureCards[structure] = std::move(card);
    }
    for (auto entry = m_structureCards.begin(); entry != m_structureCards.end();) {
        // The keys do not keep structures alive, so lock() gives null for one already destroyed.
        const std::shared_ptr<TQStructure> structure = entry->first.lock();
        if (structure && inFrame.contains(structure.get())) {
            ++entry;
            continue;
        }
        // A structure gone for good took its managers' entries with it.
        if (structure)
            sceneManagers().releaseStructure(*structure);
        // erase returns the entry that follows, so the loop advances only in the branch that keeps
        // an entry.
        entry = m_structureCards.erase(entry);
    }
}

// Draws the whole picture into the given targets, for a display frame or one export tile. The
// caller sets the GL viewport to the given size beforehand.
void TQGraphicsEngine::drawAllObjectsWithBuffers_viewportSize(ScreenBuffers buffers, std::array<double, 2> viewportSize)
{
    TQGLChecks::checkGLError();
    m_colorMask = {true, true, true};
    const auto plotSpecs = activePlotSpecs();
    if (plotSpecs->useDepthFading())
        generateDepthProfileForPlotSpecs(*plotSpecs);
    bindEyeTextureUnits(buffers);
    // Runs once, ahead of the eyes. The feedback object and buffer are unbound afterwards so that
    // later draws do not use them.
    if (!TQDrawingPath::use320Profile()) {
        sceneManagers().drawForTransformFeedbackWithGraphicsEngine(*this);
        glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    }

    const auto width = GLsizei(viewportSize[0]);
    const auto height = GLsizei(viewportSize[1]);
    const int mode = plotSpecs->useStereo() ? plotSpecs->stereoMode() : 0;
    if (mode == kSideBySideMode)
        drawSideBySideEyesWithBuffers_width_height(buffers, width, height);
    else if (mode == kRedBlueMode)
        drawRedBlueEyesWithBuffers_width_height(buffers, width, height);
    else
        drawSingleEyeWithBuffers_width_height_checkErrors(buffers, width, height, !plotSpecs->useStereo());

    // Cleared only after the last eye, so that both eyes of a stereo picture find the same
    // commands.
    m_renderCommandQueue->clearRenderCommands();
    setGLColourMaskAllOn();
}

// Acts only when a side by side picture left the viewport on one half; in other cases the viewport
// is taken to be set already.
void TQGraphicsEngine::restoreFullViewport(GLsizei width, GLsizei height)
{
    if (!m_isViewportSplit)
        return;
    glViewport(0, 0, width, height);
    m_isViewportSplit = false;
}

void TQGraphicsEngine::drawSingleEyeWithBuffers_width_height_checkErrors(const ScreenBuffers &buffers, GLsizei width,
                                                                         GLsizei height, bool checkErrors)
{
    restoreFullViewport(width, height);
    activePlotSpecs()->setStereoRotation(0.0);
    drawEyeWithBuffers(buffers, EyePasses{.checkErrors = checkErrors});
}

// Each eye gets half the width and half the separation, with opposite signs. At width 800 and
// separation 6, +3 is drawn into 0 to 400 and -3 into 400 to 800. The viewport stays on the right
// half, which the flag records for restoreFullViewport.
void TQGraphicsEngine::drawSideBySideEyesWithBuffers_width_height(const ScreenBuffers &buffers, GLsizei width,
                                                                  GLsizei height)
{
    const auto plotSpecs = activePlotSpecs();
    plotSpecs->setStereoStandout(0.0);
    const double halfSeparation = plotSpecs->stereoSeparation() / 2.0;
    const auto halfWidth = GLsizei(width * 0.5);

    plotSpecs->setStereoRotation(halfSeparation);
    glViewport(0, 0, halfWidth, height);
    drawEyeWithBuffers(buffers, EyePasses{});
    plotSpecs->setStereoRotation(-halfSeparation);
    glViewport(halfWidth, 0, halfWidth, height);
    drawEyeWithBuffers(buffers, EyePasses{});
    m_isViewportSplit = true;
}

void TQGraphicsEngine::drawRedBlueEyesWithBuffers_width_height(const ScreenBuffers &buffers, GLsizei width,
                                                               GLsizei height)
{
    restoreFullViewport(width, height);
    releaseAllTextureUnits();
    const auto plotSpecs = activePlotSpecs();
    const double halfSeparation = plotSpecs->stereoSeparation() / 2.0;

    // The first eye gives the red channel, the second green and blue, over it.
    plotSpecs->setStereoRotation(halfSeparation);
    drawEyeWithBuffers(buffers, EyePasses{.backgroundBeforeView = true, .colourMask = {true, false, false}});
    // Without this the second eye's background and object passes would run with the first
    // composite's mask still in force.
    setGLColourMaskAllOn();
    plotSpecs->setStereoRotation(-halfSeparation);
    drawEyeWithBuffers(buffers, EyePasses{.backgroundBeforeView = true, .colourMask = {false, true, true}});
    m_colorMask = {true, true, true};
    // Waits for the second eye, so that both are drawn while the structures hold their remapped
    // colours.
    restoreRedBlueRemappedStructures();
}

// The order matters: the composite combines what the passes before it wrote, so it comes last.
// Errors are checked between passes only when the eye asks for it, which is the case without
// stereo.
void TQGraphicsEngine::drawEyeWithBuffers(const ScreenBuffers &buffers, const EyePasses &eye)
{
    auto check = [&eye] {
        if (eye.checkErrors)
            TQGLChecks::checkGLError();
    };
    // The composite of the eye before may have left layer textures on units
    // 6 and 7 (with separate layer textures they are among its samples).
    bindEyeTextureUnits(buffers);
    drawViewAndBackgroundWithBuffers(buffers, eye.backgroundBeforeView);
    check();
    drawOpaqueObjectsWithScreenBuffers(buffers);
    check();
    drawTransparentObjectsWithScreenBuffers(buffers);
    check();
    drawGridPassWithBuffers(buffers);
    // Set just before the composite, so that the eye's channels limit the final picture and not
    // the passes that feed it.
    m_colorMask = eye.colourMask;
    drawComposite_layers(buffers, m_peeledLayers);
    check();
    releaseAllTextureUnits();
}

// The view is set in both orders. Red-blue eyes draw the background before it, the others after
// it.
void TQGraphicsEngine::drawViewAndBackgroundWithBuffers(const ScreenBuffers &buffers, bool backgroundBeforeView)
{
    if (backgroundBeforeView)
        m_backgroundPass->drawBackgroundWithScreenBuffers(buffers);
    setViewForStructures(m_allStructures);
    if (!backgroundBeforeView)
        m_backgroundPass->drawBackgroundWithScreenBuffers(buffers);
}

// Also run by drawBackgroundOnlyFrame, so a change here reaches both kinds of frame.
void TQGraphicsEngine::drawGridPassWithBuffers(const ScreenBuffers &buffers)
{
    drawGridWithScreenBuffers(buffers);
}
