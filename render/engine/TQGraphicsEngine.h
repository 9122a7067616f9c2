#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"
#include "render/engine/ScreenBuffers.h"
#include "render/engine/TQExportTile.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQScreenTargets.h"

#include <QImage>
#include <QString>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <cstdint>
#include <optional>
#include <vector>

class TQVolumetricDataset;
class TQBackgroundPass;
class TQCrystalAxesDrawing;
class TQFixedGeometry;
class TQGraphicsContext;
class TQFrameScene;
class TQSceneManagerList;
class TQGraphicsCylinder;
class TQGraphicsPolyhedron;
class TQRenderCommandQueue;
class TQGraphicsShader;
class TQGraphicsSphere;
class TQGraphicsStructureCard;
class TQGraphViewInterface;
class TQPlotSpecs;
class TQStructure;
class TQTransferFunctionTexture;

// Draws the structures of one graph view with OpenGL, in that view's context.
//
// One master engine per process decides the drawing path (3.2 or 4.1 core),
// runs the transform-feedback self-test and compiles every shader stage into
// the process-wide catalogue; it draws nothing. Each graph view then owns an
// engine that links its own copies of the programs, keeps the registry of the
// GL names it made and deletes them when it goes.
//
// Threads: every operation that issues GL commands, the busy lock included,
// runs on the GUI thread. getBusyLock refuses any other thread: a holder that
// waited for the GUI thread to activate its context could deadlock against a
// GUI thread waiting for the lock. Background work hands its drawing to the
// GUI thread (TQMainThread::runBlockOnMainThread) before it takes the lock.
class TQGraphicsEngine : public TQPassContext
{
public:
    // Root initialiser: nothing set up. Engines are made with the create
    // operations below (they live in a shared pointer, which the busy lock and
    // the graphics objects refer to).
    TQGraphicsEngine();
    ~TQGraphicsEngine() override;
    TQGraphicsEngine(const TQGraphicsEngine &) = delete;
    TQGraphicsEngine &operator=(const TQGraphicsEngine &) = delete;

    // --- Lifecycle and contexts --------------------------------------------

    // An engine needs a view or the master's context: always throws.
    void init();

    // The master engine: decides the profile, reads the constants file of the
    // profile (throws TQInternalInconsistency "Unable to find GLSL constants
    // file, terminating" when it cannot) and, for 4.1, runs the
    // transform-feedback self-test. False (null from create) when the 4.1
    // self-test fails.
    bool initMasterWithGLProfile_context_textureRAM(int profile, std::shared_ptr<TQGraphicsContext> context,
                                                    int textureMegabytes);
    static std::shared_ptr<TQGraphicsEngine>
    createMasterWithGLProfile_context_textureRAM(int profile, std::shared_ptr<TQGraphicsContext> context,
                                                 int textureMegabytes);

    // A per-view engine drawing in the view's context. The profile argument is
    // not consulted: the process-wide 3.2 flag decides every profile branch.
    void initWithGraphView_profile(TQGraphViewInterface *graphView, int profile);
    static std::shared_ptr<TQGraphicsEngine> createWithGraphView_profile(TQGraphViewInterface *graphView,
                                                                         int profile);

    // Feeds one atom record through "atomTFShader" and checks the captured
    // location; empties the shader catalogue afterwards.
    bool doesTransformFeedbackWork();

    std::shared_ptr<TQGraphicsContext> context() const { return m_context; }
    // Makes the engine's context current unless it already is.
    void activateContext();
    TQGraphViewInterface *graphView() const { return m_graphView; }
    int ABufferLayers() const { return m_ABufferLayers; }
    // Layers of the last transparent pass that may hold anything: the peel
    // stops at the first layer nothing reached, since every later layer would
    // come out empty too, and the composite reads only these.
    int peeledLayers() const { return m_peeledLayers; }
    // Layers of the last transparent pass that were set up and drawn: 0 when
    // the frame held nothing translucent and the peel was skipped outright.
    int peelLayersDrawn() const { return m_peelLayersDrawn; }
    // Frames that replotted in full (draw lists queued again and processed)
    // since the engine was made; a frame that only turned the scene adds none.
    std::uint64_t fullReplots() const { return m_fullReplots; }
    // On (the default) the peel stops early and is skipped in a frame that
    // has nothing translucent; off peels and composites every layer (same
    // pixels, slower).
    bool skipsEmptyPeelLayers() const { return m_skipsEmptyPeelLayers; }
    void setSkipsEmptyPeelLayers(bool skips) { m_skipsEmptyPeelLayers = skips; }

    // The display's peel layers hold about 48 bytes a drawn pixel. A view
    // whose frames have not peeled for this long gives them back (the next
    // translucent frame makes them again); so does a hidden view at once.
    static constexpr std::chrono::seconds kIdlePeelTargetLifetime{5};
    using Clock = std::chrono::steady_clock;
    // The display holds peel layers that its last frame did not use.
    bool holdsIdlePeelTargets() const;
    // Releases them when no display frame has peeled since now minus the
    // lifetime; every frame asks this at its end. Takes the busy lock.
    void releaseIdlePeelTargetsAsOf(Clock::time_point now);
    // Releases the display's peel layers now (the view was hidden). Takes the
    // busy lock.
    void releaseDisplayPeelTargets();
    // On (the default) a target that still holds what a pass would write is
    // left as it is: the view's background from an earlier frame, an output
    // depth nothing has drawn into since its clear. Off, every pass writes its
    // target again (same pixels, slower).
    bool keepsUnchangedTargets() const { return m_keepsUnchangedTargets; }
    void setKeepsUnchangedTargets(bool keeps);
    std::array<int, 2> maxViewportSize() const { return m_maxViewportSize; }
    std::array<bool, 3> colorMask() const { return m_colorMask; }

    // --- Busy lock and active engine -----------------------------------------

    // Waits until the process-wide busy lock is free, takes it, makes this
    // engine's context current and makes this engine the active engine. GUI
    // thread only (throws TQInternalInconsistency elsewhere); not re-entrant.
    void getBusyLock();
    // Frees the lock and clears the active engine when this engine holds the
    // lock; otherwise (a free lock, or one another engine holds) does nothing.
    void releaseBusyLock();
    static std::shared_ptr<TQGraphicsEngine> activeEngine();
    // True, after logging that the operation is left empty, while the lock is
    // held: every holder runs on the GUI thread, so the asking call is nested
    // in a locked section (a frame, an export) it could never wait for.
    static bool refusePreviewInsideLockedSection(const char *operation);

    // --- GL names and texture units ------------------------------------------

    TQGLNameRegistry &glNames() override;
    const TQGLNameRegistry &glNames() const { return m_glNames; }
    // Deletes every queued name: the frame's last GL step.
    void deleteGLObjects();

    std::optional<GLenum> getTextureUnit() override;
    void releaseTextureUnit(GLenum unit) override;
    void releaseAllTextureUnits();
    const std::vector<int> &textureUnits() const { return m_textureUnits; }

    // --- Shader catalogue and programs ---------------------------------------

    // Fills the process's shader catalogue (TQShaderCatalogue) under the busy
    // lock; nothing when it is not empty.
    void compileShaderPrograms();

    // Makes this engine's program of the name current, linking it in this
    // engine's context on first use: the program, or 0 (with program 0 current)
    // when the name has no entry or its link fails.
    GLuint setActiveShaderProgram(const QString &name) override;

    GLuint currentShaderProgram() const { return m_currentShaderProgram; }
    const std::map<QString, std::shared_ptr<TQGraphicsShader>> &localShaderPrograms() const
    {
        return m_localShaderPrograms;
    }

    // --- Viewport and screen buffers -------------------------------------------

    // The view's drawable size in pixels: decides whether frames are drawn at
    // twice the size and down-sampled, and (re)sizes the display targets.
    // Nothing for a zero or unchanged size. Takes the busy lock.
    void setViewportWidth_height(unsigned width, unsigned height);
    // The engine's sets of targets (their GL storage is made by TQScreenTargets).
    const ScreenBuffers &displayBuffers() const { return m_displayBuffers; }
    // The style previews' and the thumbnails' sets, allocated at their first
    // use with the engine's context current: most views never draw either, and
    // nine peel layers at 1024 x 1024 hold over a hundred megabytes.
    const ScreenBuffers &previewBuffers();
    const ScreenBuffers &structurePreviewBuffers();
    int bufferWidth() const { return m_bufferWidth; }
    int bufferHeight() const { return m_bufferHeight; }
    float aspectRatio() const { return m_aspectRatio; }
    bool canDrawOversized() const { return m_canDrawOversized; }
    bool useArrayTextures() const { return m_screenTargets.useArrayTextures(); }

    // --- Accessors ----------------------------------------------------------------

    float backingScaleFactor() const override;
    int viewportWidth() const override;
    int viewportHeight() const override { return m_viewportHeight; }
    int imageWidth() const override;
    int imageHeight() const override { return m_imageHeight; }
    int exportSectionWidth() const override;
    int exportSectionHeight() const override;
    GLMatrix4 overallProjectionMatrix() const override;
    std::array<double, 2> labelScale() const override;
    void setLabelScale(std::array<double, 2> scale);
    std::array<double, 2> viewport() const;
    std::shared_ptr<TQPlotSpecs> activePlotSpecs() const override;
    void setActivePlotSpecs(std::shared_ptr<TQPlotSpecs> plotSpecs);
    bool isExportingGraphics() const override { return m_exportTile.exporting; }
    float exportScale() const override { return m_exportTile.scale; }
    void setGraphView(TQGraphViewInterface *graphView) { m_graphView = graphView; }
    bool drawOversized() const override { return m_drawOversized; }
    double oversizeAmount() const override { return m_oversizeAmount; }
    int detailLevel() const { return m_detailLevel; }
    void setDetailLevel(int level) { m_detailLevel = level; }
    GLuint transferFunctionTexture() const override;
    // Process-wide identifiers 0, 1, 2, ... for atoms drawn by any engine.
    static int atomID();
    // The rotation that turns the z axis onto the oriented axis direction
    // (third column); the arrow of that axis is drawn with it.
    static GLMatrix4 basisForAxis_withOrientationMatrix(const std::array<float, 3> &axis,
                                                        const MatrixRec &orientationMatrix);

    // --- Opaque pass, depth peeling and composite ------------------------------

    void drawOpaqueObjectsWithScreenBuffers(ScreenBuffers buffers);
    void beginOpaque(ScreenBuffers buffers);
    // Peels the translucent elements into ABufferLayers layers, nearest first.
    void drawTransparentObjectsWithScreenBuffers(ScreenBuffers buffers);
    void beginTransparency(ScreenBuffers buffers);
    void beginTransparentFrame_layer(ScreenBuffers buffers, int layer);
    void finishTransparentFrame_layer(ScreenBuffers buffers, int layer);
    // Background, opaque image and layers into the output target, writing the
    // channels of colorMask.
    void drawComposite_layers(ScreenBuffers buffers, int layers);
    // The oversized output reduced into the window-sized anti-aliasing
    // target, which the first such call makes (frames reduce straight into
    // the window and need none).
    void drawResizedScreen(ScreenBuffers *buffers);
    // The same reduction written into another window-sized framebuffer.
    void drawResizedScreen_intoFramebuffer(ScreenBuffers *buffers, GLuint framebuffer);
    // Draws the part (0..s, 0..t) of the output over the whole output target.
    void drawTextureToScreen_withTexCoords_viewport(ScreenBuffers *buffers, std::array<float, 2> texCoords,
                                                    std::array<double, 2> viewport);
    // Unit 6: the background; unit 7: the previous layer's depth.
    void bindEyeTextureUnits(const ScreenBuffers &buffers);

    // --- Scene ----------------------------------------------------------------
    //
    // The scene the frames draw: its managers are walked by every pass, and
    // structures queue into it. An engine starts with an empty one.

    void setScene(std::shared_ptr<TQFrameScene> scene);
    const std::shared_ptr<TQFrameScene> &scene() const { return m_scene; }
    TQSceneManagerList &sceneManagers();

    // --- Volumes ------------------------------------------------------------------

    // The volume renderer's viewport follows the view's.
    void syncVolumeManagerViewport();
    // Hands this engine to a dataset whose drawing side waits for completion.
    void completeVolumeOfDataset(TQVolumetricDataset &dataset);

    // --- Background and grid -------------------------------------------------------

    // The first pass of an eye: the frame's colour, gradient and picture.
    TQBackgroundPass &backgroundPass() { return *m_backgroundPass; }
    // After the transparency layers: the grid's pass over the background target.
    void drawGridWithScreenBuffers(ScreenBuffers buffers);

    // --- Parts of the frame the engine owns ---------------------------------------

    // The axes pass: the frame's and the export's axes are drawn through it.
    TQCrystalAxesDrawing &crystalAxesDrawing() { return *m_crystalAxesDrawing; }
    // The full-screen quads, the unit cube and the axes' arrow and letters.
    TQFixedGeometry &fixedGeometry() { return *m_fixedGeometry; }
    // The overlay shapes and discs that model objects queue for the next
    // frame, which its opaque pass and peel layers draw.
    TQRenderCommandQueue &renderCommandQueue() { return *m_renderCommandQueue; }
    // The style previews' meshes, made at the first preview that draws one.
    const std::shared_ptr<TQGraphicsSphere> &previewSphere();
    const std::shared_ptr<TQGraphicsCylinder> &previewCylinder();
    const std::shared_ptr<TQGraphicsPolyhedron> &previewPolyhedron();
    QImage rgbaBitmapImageRefForImage(const QImage &image) const override;

    // --- Style preview targets ----------------------------------------------------
    //
    // The style previews (TQStylePreviews) draw into the preview set at their
    // own size and colour mask and put the view's back afterwards.

    // Setting the size the passes draw at (viewportSizeOfBothEyes) resizes no target.
    void setViewportSizeOfBothEyes(std::array<int, 2> size) { m_viewportWidth = size[0]; m_viewportHeight = size[1]; }
    void setColorMask(std::array<bool, 3> mask) { m_colorMask = mask; }
    // Off while a preview of a background composites over that background.
    void setPreviewBackgroundTransparent(bool transparent) { m_previewBuffers.transparentBackground = transparent; }
    // The composite without the scene's cell frames, which a frame's
    // composite draws over its picture.
    void drawCompositeWithoutCellFrames_layers(ScreenBuffers buffers, int layers);

    // --- Export and thumbnail state ---------------------------------------------
    //
    // TQImageExport and TQStructureThumbnails draw through the frame's passes;
    // these set what the passes read while they do.

    // The largest tile of an export (half the GL limit); tests shrink it to
    // make small exports tile.
    void setMaxViewportSize(std::array<int, 2> size);
    // The viewport the passes draw and the picture it is a tile of, in pixels,
    // a side-by-side pair's two eyes together (viewportWidth() gives one eye's).
    std::array<int, 2> viewportSizeOfBothEyes() const { return {m_viewportWidth, m_viewportHeight}; }
    void setViewportSizeOfBothEyes_imageSize(std::array<int, 2> viewport, std::array<int, 2> image);
    TQExportTile &exportTile() { return m_exportTile; }
    const TQExportTile &exportTile() const { return m_exportTile; }
    // The export's one set of targets, sized to a tile, with the peel layers'
    // form that size allows, and drawing the background or leaving it out.
    const ScreenBuffers &imageExportBuffers() const { return m_imageExportBuffers; }
    void sizeImageExportBuffers_width_height_transparency(int width, int height, bool transparency);
    void setAllStructures(std::vector<std::shared_ptr<TQStructure>> structures);
    // The engine's viewport property and the volume renderer's with it.
    void setViewport(std::array<double, 2> size);

    // --- Frame and pass sequence --------------------------------------------------

    // One frame of the view: a full replot (every list cleared and queued
    // again) or a matrix update, the passes into the display targets (per
    // eye in stereo), the down-sample of an oversized frame and the copy to
    // the window. False, touching nothing, before the first viewport size.
    bool drawWithPlotSpecs_structures_updateScreen_needsFullRedraw(
        const TQPlotSpecs &plotSpecs, const std::vector<std::shared_ptr<TQStructure>> &structures, bool updateScreen,
        bool needsFullRedraw);
    void plotAllStructures();
    void clearDrawLists();
    // Structure change detection: what the managers keep for a structure
    // whose card changed, or that left the frame, is released.
    void compareStructures();
    void drawAllObjectsWithBuffers_viewportSize(ScreenBuffers buffers, std::array<double, 2> viewportSize);
    bool isViewportSplit() const { return m_isViewportSplit; }
    const std::vector<std::shared_ptr<TQStructure>> &allStructures() const { return m_allStructures; }

    // --- Camera and projection ------------------------------------------------------

    // The projection of the current eye or tile, from the viewport size, the
    // frame's scale, perspective and stereo and the largest plot size of the
    // structures: stored as the frame settings' projection matrix, with the
    // view's half extents (Angstrom) and the aspect ratio. Nothing without
    // frame settings.
    void setViewForStructures(const std::vector<std::shared_ptr<TQStructure>> &structures);
    // The same for the whole image size, without the oversize factor, into
    // overallProjectionMatrix; the frame settings are not written.
    void setOverallProjectionForStructures(const std::vector<std::shared_ptr<TQStructure>> &structures);

    // --- Depth-fading profile ---------------------------------------------------------

    // Pairs 0 to 5 of the engine's profile, in depth fractions, from the settings.
    void generateDepthProfileForPlotSpecs(const TQPlotSpecs &plotSpecs);
    // Maps the profile onto the structure's depth range and copies it into the
    // frame settings and the structure's own; the structure's copy follows its
    // own fading settings, which its depth culls read. Nothing before the
    // first frame.
    void generateOrthoDepthProfileForStructure(TQStructure &structure);
    const std::array<std::array<float, 2>, 12> &depthProfile() const { return m_depthProfile; }

    // --- Unit cell and grid passes ---------------------------------------------------

    // After compositing, over the picture: the scene's cell frames without
    // overlap correction.
    void drawUnitCellFramesOverPicture();
    // The grid pass: the scene's grid rebuilt for the frame's scale and
    // projection, and drawn when the frame shows it.
    void updateAndDrawGrid();

private:
    void requireGUIThread(const char *operation) const;
    void applyPerViewDefaults(TQGraphViewInterface *graphView);
    void setUpPerViewGLState();
    void deleteEverythingInUse();
    std::shared_ptr<TQGraphicsShader> linkCatalogueEntry(const QString &name);
    bool runTransformFeedbackSelfTest();

    // Fields in the order the engine keeps them; a later step of the frame, the
    // viewport, the prefab set-up or the scene managers fills most of them.
    std::array<std::array<float, 2>, 12> m_depthProfile{};
    float m_aspectRatio = 0.0f;
    GLuint m_currentShaderProgram = 0;
    std::shared_ptr<TQGraphicsSphere> m_graphicsSphere;
    std::shared_ptr<TQGraphicsCylinder> m_graphicsCylinder;
    std::shared_ptr<TQGraphicsPolyhedron> m_graphicsPolyhedron;
    std::unique_ptr<TQFixedGeometry> m_fixedGeometry;
    std::unique_ptr<TQCrystalAxesDrawing> m_crystalAxesDrawing;
    int m_ABufferLayers = 0;
    int m_peeledLayers = 0;
    int m_peelLayersDrawn = 0;
    // Whether the display set peeled in the frame being drawn (or the last
    // one), and when a display frame last peeled.
    bool m_displayPeeledInFrame = false;
    Clock::time_point m_displayPeeledAt{};
    std::uint64_t m_fullReplots = 0;
    // The managers' clear count right after the last frame queued its draw
    // lists; any other count means an export or preview queued its own since.
    std::optional<std::uint64_t> m_drawListClearsOfLastReplot;
    bool m_skipsEmptyPeelLayers = true;
    ScreenBuffers m_displayBuffers;
    ScreenBuffers m_previewBuffers;
    ScreenBuffers m_structurePreviewBuffers;
    ScreenBuffers m_imageExportBuffers;
    std::vector<std::shared_ptr<TQStructure>> m_allStructures;
    std::unique_ptr<TQRenderCommandQueue> m_renderCommandQueue;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_bufferWidth = 0;
    int m_bufferHeight = 0;
    std::array<int, 2> m_maxViewportSize{};
    TQExportTile m_exportTile;
    bool m_isViewportSplit = false;
    // Keyed by the structure object itself, without keeping it alive.
    std::map<std::weak_ptr<TQStructure>, std::shared_ptr<TQGraphicsStructureCard>, std::owner_less<>>
        m_structureCards;
    std::vector<int> m_textureUnits;
    std::array<bool, 3> m_colorMask{};
    std::unique_ptr<TQTransferFunctionTexture> m_transferFunctionTexture;
    std::array<float, 16> m_overallProjectionMatrix{};
    std::map<QString, std::shared_ptr<TQGraphicsShader>> m_localShaderPrograms;
    bool m_canDrawOversized = false;
    TQGLNameRegistry m_glNames;
    TQScreenTargets m_screenTargets{m_glNames, m_displayBuffers};
    std::shared_ptr<TQGraphicsContext> m_context;
    bool m_drawOversized = false;
    int m_detailLevel = 0;
    // Atomic properties: read by whoever asks while a frame may replace them.
    mutable std::mutex m_propertyMutex;
    std::shared_ptr<TQPlotSpecs> m_activePlotSpecs;
    // The view owns this engine, so the pointer outlives it.
    TQGraphViewInterface *m_graphView = nullptr;
    double m_oversizeAmount = 0.0;
    std::array<double, 2> m_labelScale{};
    std::array<double, 2> m_viewport{};

    // Viewport and screen buffers
    void allocateScreenBufferSetsOfAView();
    void allocatePreviewSet_width_height(ScreenBuffers *buffers, int width, int height);
    // The set's background target, made again: the kept fill of the view's
    // background is forgotten with the storage that held it.
    void allocateBackgroundBuffer_width_height(ScreenBuffers *buffers, int width, int height);
    // The engine's own set that a copy passed to a pass was taken from (the
    // passes take their sets by value); the copy itself when none is.
    ScreenBuffers *ownSetHoldingTargetsOf(ScreenBuffers &buffers);
    // That set, with the opaque image and output its passes draw into made.
    ScreenBuffers *ownSetReadyToDraw(ScreenBuffers &buffers);

    // The scene the frames draw (never null once the engine is made).
    std::shared_ptr<TQFrameScene> m_scene;

    // Background
    std::unique_ptr<TQBackgroundPass> m_backgroundPass;
    bool unitCellDrawsOverPicture() const;
    bool m_keepsUnchangedTargets = true;

    // Frame and pass sequence
    struct EyePasses {
        bool checkErrors = false;
        // Red/blue eyes draw their background before the view is set up.
        bool backgroundBeforeView = false;
        std::array<bool, 3> colourMask{true, true, true};
    };
    void beginOversizedFrame();
    void endOversizedFrame(int windowWidth, int windowHeight);
    void copyPictureToWindow(GLuint pictureFramebuffer);
    void sizeDisplayBackgroundToItsFill();
    void drawPictureAndCopyToWindow(int windowWidth, int windowHeight);
    // A view with nothing in it composites its background and grid straight
    // into the window: it never makes its opaque image, depth or output.
    bool frameShowsOnlyTheBackground() const;
    void drawBackgroundOnlyFrame();
    void drawBackgroundComposite(const ScreenBuffers &buffers, GLuint framebuffer);
    GLuint windowFramebuffer() const;
    void updateMatricesOfVisibleStructures();
    void restoreRedBlueRemappedStructures();
    void restoreFullViewport(GLsizei width, GLsizei height);
    void drawSingleEyeWithBuffers_width_height_checkErrors(const ScreenBuffers &buffers, GLsizei width, GLsizei height,
                                                           bool checkErrors);
    void drawSideBySideEyesWithBuffers_width_height(const ScreenBuffers &buffers, GLsizei width, GLsizei height);
    void drawRedBlueEyesWithBuffers_width_height(const ScreenBuffers &buffers, GLsizei width, GLsizei height);
    void drawEyeWithBuffers(const ScreenBuffers &buffers, const EyePasses &eye);
    // What every manager and the first structure's extra elements put into one peel layer.
    void drawTransparentLayer(int layer);
    // Whether anything of this frame can reach a peel layer.
    bool frameHasTranslucentContent() const;
    void drawViewAndBackgroundWithBuffers(const ScreenBuffers &buffers, bool backgroundBeforeView);
    void drawGridPassWithBuffers(const ScreenBuffers &buffers);
    // The structures whose colours this engine remapped for red/blue stereo
    // and has not yet restored.
    std::vector<std::shared_ptr<TQStructure>> m_redBlueRemappedStructures;
};
