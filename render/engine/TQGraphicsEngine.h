#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"
#include "render/engine/ScreenBuffers.h"
#include "render/engine/TQBackgroundFill.h"
#include "render/engine/TQPixelFormat.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <cstdint>
#include <optional>
#include <vector>

class TQAtom;
class TQAtomVector;
class TQBond;
class TQLatticePlane;
class TQPolyhedron;
class TQVolumetricDataset;
class TQGraphicsContext;
class TQExportTiling;
class TQFrameScene;
class TQSceneManagerList;
class TQGraphicsCylinder;
class TQGraphicsPolyhedron;
class TQGraphicsProtoShader;
class TQGraphicsRenderCommand;
class TQRendererDiscRequest;
class TQGraphicsShader;
class TQGraphicsSphere;
class TQGraphicsStructureCard;
class TQClientMemoryStore;
class TQGraphViewInterface;
class TQPlotSpecs;
class TQStructure;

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
class TQGraphicsEngine : public std::enable_shared_from_this<TQGraphicsEngine>
{
public:
    using PixelFormatProvider = std::function<std::optional<TQPixelFormat>(const TQPixelFormatAttributes &)>;

    // Root initialiser: nothing set up. Engines are made with the create
    // operations below (they live in a shared pointer, which the busy lock and
    // the graphics objects refer to).
    TQGraphicsEngine();
    ~TQGraphicsEngine();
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

    // The first pixel format the system grants among lists A (only when the
    // user default "UseLatestGraphics" is on), C, B and D; the profile of the
    // list that succeeded goes to *profile (0 when none did).
    static std::optional<TQPixelFormat> choosePixelFormat(int *profile);
    // Replaces the platform query behind choosePixelFormat (tests); an empty
    // provider restores the platform's. Returns the previous one.
    static PixelFormatProvider setPixelFormatProvider(PixelFormatProvider provider);

    // The drawing path of the process, set once by the master engine.
    static bool use320Profile();
    static void setUse320Profile(bool use320);
    // Largest texture memory among the renderers (megabytes, 0 when not
    // reported) and GL_MAX_3D_TEXTURE_SIZE, recorded by the master engine.
    static int textureMemoryMegabytes();
    static int maximum3DTextureSize();

    std::shared_ptr<TQGraphicsContext> context() const { return m_context; }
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
    // Background passes that wrote their target since the engine was made; a
    // pass that found the view's target still holding its fill wrote nothing.
    std::uint64_t backgroundFills() const { return m_backgroundFills; }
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

    // --- GL name registry -------------------------------------------------------

    // Each makes count names (none for count <= 0) into names[] and records
    // them as in use by this engine.
    void generateBuffers_count(GLuint *names, GLsizei count);
    void generateVertexArrays_count(GLuint *names, GLsizei count);
    void generateTextures_count(GLuint *names, GLsizei count);
    void generateFrameBuffers_count(GLuint *names, GLsizei count);
    void generateRenderBuffers_count(GLuint *names, GLsizei count);

    // Each queues the name for deletion at the end of the next frame; it stays
    // in use until then.
    void deleteBuffer(GLuint name);
    void deleteVertexArray(GLuint name);
    void deleteTexture(GLuint name);
    void deleteFramebuffer(GLuint name);
    void deleteShader(GLuint name);

    // Deletes the buffer at once and forgets it.
    void destroyBuffer(GLuint name);

    // Stores of buffers made from memory the program owns, freed once the
    // buffers are deleted and the GL is done with them.
    TQClientMemoryStore &clientMemoryStore();

    // Deletes every queued name (vertex arrays, buffers, textures, shader
    // objects, framebuffers, in that order) and forgets it: the frame's last
    // GL step.
    void deleteGLObjects();

    const std::vector<GLuint> &buffersInUse() const { return m_buffersInUse; }
    const std::vector<GLuint> &vertexArraysInUse() const { return m_vertexArraysInUse; }
    const std::vector<GLuint> &texturesInUse() const { return m_texturesInUse; }
    const std::vector<GLuint> &framebuffersInUse() const { return m_framebuffersInUse; }
    const std::vector<GLuint> &renderbuffersInUse() const { return m_renderbuffersInUse; }
    const std::vector<GLuint> &buffersToDelete() const { return m_buffersToDelete; }
    const std::vector<GLuint> &vertexArraysToDelete() const { return m_vertexArraysToDelete; }
    const std::vector<GLuint> &texturesToDelete() const { return m_texturesToDelete; }
    const std::vector<GLuint> &framebuffersToDelete() const { return m_framebuffersToDelete; }
    const std::vector<GLuint> &shadersToDelete() const { return m_shadersToDelete; }

    // Lends the first free texture unit of 8 to 15 for the rest of the frame:
    // its enumerant (GL_TEXTURE0 + n), or nothing when all eight are lent.
    std::optional<GLenum> getTextureUnit();
    // Gives one unit back; a unit that is not lent is ignored.
    void releaseTextureUnit(GLenum unit);
    void releaseAllTextureUnits();
    const std::vector<int> &textureUnits() const { return m_textureUnits; }

    // --- Shader catalogue and programs ---------------------------------------

    using ShaderCatalogue = std::map<QString, std::shared_ptr<TQGraphicsProtoShader>>;

    // The process-wide catalogue: program name -> compiled stages.
    static ShaderCatalogue &shaderPrograms();

    // Fills the catalogue for the process's profile (nothing when it is not
    // empty), under the busy lock. Every entry compiles its stage files when
    // an engine first links a program of it (on that engine's GL thread): a
    // view pays only for the programs it draws with, and a stage that does not
    // compile is logged, with the compiler's info log, at that link.
    void compileShaderPrograms();
    // An entry from every stage file present for the name; logs and makes no
    // entry when there is none.
    void compileShaderSource(const QString &name);
    // An entry from stage files named one by one (a null name: no such stage),
    // replacing any earlier entry of that name.
    void compileShaderSourceFromVertexShader_TessControlShader_TessEvalShader_GeometryShader_FragmentShader_withName(
        const QString &vertex, const QString &tessControl, const QString &tessEval, const QString &geometry,
        const QString &fragment, const QString &name);
    // A transform-feedback entry: the vertex stage and, when present, the
    // geometry stage of the name, with the varyings captured interleaved.
    void compileTFShader_withVaryings_count(const QString &name, const char *const *varyings, int count);
    // Compiles one stage file behind the constants of the profile: the shader
    // object, or 0 (logged) when the file cannot be read or does not compile.
    GLuint loadShaderProgram_shaderType(const QString &path, GLenum shaderType);
    // The constants file every stage of the profile is compiled behind.
    static QString shaderConstantsFilePath(int profile);
    // The same behind the given prelude, in the current context.
    static GLuint compileStageFile_withPrelude_shaderType(const QString &path, const QByteArray &prelude,
                                                          GLenum shaderType);
    // An entry of vertex, geometry and fragment stage files compiled with
    // preprocessor lines of its own after the prelude of the profile.
    void compileShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(
        const QString &vertex, const QString &geometry, const QString &fragment, const QString &name,
        const QByteArray &defines);
    // The same entry without extra lines, its stages compiled only when an
    // engine first links a program of it (on that engine's GL thread).
    void deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName(const QString &vertex,
                                                                                  const QString &geometry,
                                                                                  const QString &fragment,
                                                                                  const QString &name);
    // The same with preprocessor lines of its own after the prelude.
    void deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(
        const QString &vertex, const QString &geometry, const QString &fragment, const QString &name,
        const QByteArray &defines);
    // The same for vertex and fragment stage files, with preprocessor lines of
    // its own after the prelude of the profile.
    void deferShaderSourceFromVertexShader_FragmentShader_withName_defines(const QString &vertex,
                                                                         const QString &fragment,
                                                                         const QString &name,
                                                                         const QByteArray &defines);
    // The catalogue name of a view-facing strip program's form that reads its
    // bond records itself (TQPulledRecordDraw) instead of as instance inputs.
    static QString pulledRecordsFormOf(const QString &stripProgram);
    // The catalogue name of a strip program's ray-cast form: one point a
    // bond, a quad covering its piece, the cylinder found per fragment.
    static QString rayCastFormOf(const QString &stripProgram);
    // The catalogue name of a sphere style's form for the opaque call, which
    // is compiled without the peel look-up; the style's own name is the form
    // for the peeled layers.
    static QString opaqueCallFormOf(const QString &sphereStyleProgram);
    // The catalogue name of the opaque call's form that writes only the
    // depth: the same fragments at the same depths, no colour.
    static QString depthOnlyFormOf(const QString &sphereStyleProgram);
    // The catalogue name of the opaque call's form that shades over the
    // depth its depth-only form drew (TQSphereDepthFirst).
    static QString shadedOverDepthFormOf(const QString &sphereStyleProgram);

    // Makes this engine's program of the name current, linking it in this
    // engine's context on first use: the program, or 0 (with program 0 current)
    // when the name has no entry or its link fails.
    GLuint setActiveShaderProgram(const QString &name);
    // Links the stages into a new program in the current context; 0 on failure.
    static GLuint createProgram(const std::vector<GLuint> &stages);
    static void printProgramLog(GLuint program);

    GLuint currentShaderProgram() const { return m_currentShaderProgram; }
    const std::map<QString, std::shared_ptr<TQGraphicsShader>> &localShaderPrograms() const
    {
        return m_localShaderPrograms;
    }
    const std::map<QString, GLenum> &shaderExtensions() const { return m_shaderExtensions; }
    const QString &shaderConstants() const { return m_shaderConstants; }

    // --- GL checks -------------------------------------------------------------

    static QString translateGLError(GLenum code);
    // Logs one pending GL error, if any, and lets drawing go on.
    static void checkGLError();
    // Logs the completeness problem of the framebuffer bound for drawing.
    static void checkFrameBufferObject();

    // --- Viewport and screen buffers -------------------------------------------

    // The view's drawable size in pixels: decides whether frames are drawn at
    // twice the size and down-sampled, and (re)sizes the display targets.
    // Nothing for a zero or unchanged size. Takes the busy lock.
    void setViewportWidth_height(unsigned width, unsigned height);
    // Marks a set empty: its targets are made at their first allocation.
    void initialiseTexturesAndBuffers(ScreenBuffers *buffers);
    // Create the named targets of a set on first use and give them storage of
    // width x height; called under the busy lock.
    void allocateTransparencyBuffers_width_height(ScreenBuffers *buffers, int width, int height);
    // Sizes the set's peel targets lazily: they are resized at once only where
    // a frame has already made them, and made by preparePeelTargets otherwise.
    void sizeTransparencyBuffers_width_height(ScreenBuffers *buffers, int width, int height);
    // Makes the peel targets of a set about to peel, at its size and form.
    void preparePeelTargets(ScreenBuffers *buffers);
    // The opaque image and its depth, which the output shares (a preview set's
    // output has no depth). The display set makes its depth at its first
    // opaque pass or peel (prepareDepthTarget), and resizes it from then on.
    void allocateIntermediateBuffer_width_height(ScreenBuffers *buffers, int width, int height);
    void prepareDepthTarget(ScreenBuffers *buffers);
    void specifyDepthTarget_width_height(ScreenBuffers *buffers, int width, int height);
    static void attachDepthTargetToOutput(const ScreenBuffers &buffers);
    void allocateBackgroundBuffer_width_height(ScreenBuffers *buffers, int width, int height);
    void allocateOutputBuffer_width_height(ScreenBuffers *buffers, int width, int height);
    void allocateAABuffer_width_height(ScreenBuffers *buffers, int width, int height);
    // Give the memory of the anti-aliasing target, or of the peel layers with
    // their depths, back; the next use makes them again at the set's size.
    void releaseAABuffer(ScreenBuffers *buffers);
    void releasePeelTargets(ScreenBuffers *buffers);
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
    bool useArrayTextures() const { return m_useArrayTextures; }

    // --- Accessors ----------------------------------------------------------------

    // The graph view's backing scale; 1 without a view or when it reports 0.
    float backingScaleFactor() const;
    // Window width, halved in side-by-side stereo (each eye gets half).
    int viewportWidth() const;
    int viewportHeight() const { return m_viewportHeight; }
    int imageWidth() const;
    int imageHeight() const { return m_imageHeight; }
    int exportSectionWidth() const;
    int exportSectionHeight() const;
    // The tile's matrix while exporting, else the frame's; zero without a frame.
    GLMatrix4 overallProjectionMatrix() const;
    bool canUseAntialiasing() const { return m_canDrawOversized; }
    std::array<double, 2> labelScale() const;
    void setLabelScale(std::array<double, 2> scale);
    std::array<double, 2> viewport() const;
    std::shared_ptr<TQPlotSpecs> activePlotSpecs() const;
    void setActivePlotSpecs(std::shared_ptr<TQPlotSpecs> plotSpecs);
    bool isExportingGraphics() const { return m_isExportingGraphics; }
    float exportScale() const { return m_exportScale; }
    void setGraphView(TQGraphViewInterface *graphView) { m_graphView = graphView; }
    bool drawOversized() const { return m_drawOversized; }
    double oversizeAmount() const { return m_oversizeAmount; }
    int detailLevel() const { return m_detailLevel; }
    void setDetailLevel(int level) { m_detailLevel = level; }
    float depthCentre() const { return m_depthCentre; }
    void setDepthCentre(float centre) { m_depthCentre = centre; }
    GLuint transferFunctionTexture() const { return m_transferFunctionTextureObject; }
    // Process-wide identifiers 0, 1, 2, ... for atoms drawn by any engine.
    static int atomID();
    // The rotation that turns the z axis onto the oriented axis direction
    // (third column); the arrow of that axis is drawn with it.
    static GLMatrix4 basisForAxis_withOrientationMatrix(const std::array<float, 3> &axis,
                                                        const MatrixRec &orientationMatrix);

    // --- Transfer-function texture ------------------------------------------------

    // One row of 1024 RGB texels per colour scale, in a 1D array texture.
    void loadTransferFunctions();
    // Row i of a transfer-function block from one colour-scale image: its first
    // scan line stretched over the row when narrower than the row. False (row
    // left zero, logged) for a pixel depth it cannot read.
    static bool fillTransferFunctionRow_fromImage(unsigned char *row, const QImage &image);
    static constexpr int kTransferFunctionWidth = 1024;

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
    // Datasets build their drawing sides as GPU volumes (the renderer's start-up).
    static void installGraphicsVolumeBuilder();
    // Hands this engine to a dataset whose drawing side waits for completion.
    void completeVolumeOfDataset(TQVolumetricDataset &dataset);
    // --- Background and grid -------------------------------------------------------

    // The first pass of an eye: the set's background target gets the frame's
    // colour, gradient and picture, or is only cleared (to alpha 0 for a
    // transparent background).
    void drawBackgroundWithScreenBuffers(ScreenBuffers buffers);
    // The background program over the whole target bound for drawing.
    void drawBackgroundWithBuffers(ScreenBuffers buffers);
    // The background program's uniforms; transparency gives the colours
    // alpha 0 and leaves the picture out.
    void setBackgroundForShader_withTransparency(GLuint program, bool transparency);
    // Decodes a picture into the background texture (once per picture, also
    // when it fails to decode); none deletes the texture.
    void setBackgroundImageData(const std::optional<QByteArray> &data);
    // After the transparency layers: the grid's pass over the background target.
    void drawGridWithScreenBuffers(ScreenBuffers buffers);
    GLuint backgroundTexture() const { return m_backgroundTexture; }
    std::array<int, 2> backgroundTextureSize() const { return m_backgroundTextureSize; }
    const QHash<QByteArray, GLuint> &backgroundTextureObjects() const { return m_backgroundTextureObjects; }

    // --- Crystal axes ----------------------------------------------------------------

    // Draws the axes of the frame's structure when their place belongs to
    // this call: the corner axes on top of the finished picture, the centre
    // axes (onTop NO) inside the scene.
    void drawAxesOnTop(bool onTop);
    // The arrows and the letters of the structure's axes in a view of that
    // size in pixels.
    void drawAxesForStructure_withViewport(const std::shared_ptr<TQStructure> &structure,
                                           std::array<double, 2> viewport);
    void drawAxisLabelsForStructure_withViewport(const std::shared_ptr<TQStructure> &structure,
                                                 std::array<double, 2> viewport);
    // The projection of the structure's axes; their scale and origin go to
    // the two out arguments. Clamps the axes' inset into 0..1.
    GLMatrix4 axialProjectionWithScale_plotCentre_forStructure_inViewPortSize(
        double *scale, VectorRec *plotCentre, const std::shared_ptr<TQStructure> &structure,
        std::array<double, 2> viewport);

    // --- Prefabs and fixed geometry --------------------------------------------------

    // Builds, once, the prefab objects, the full-screen quads, the unit cube
    // with its corner letters, the axes arrow and the axis letters.
    void initPrefabs();
    // The axes arrow's sizes in points from the engine's axes settings.
    void getAxisShaftLength_radius_coneHeight_radius(float *shaftLength, float *shaftRadius, float *coneHeight,
                                                     float *coneRadius) const;
    // The arrow mesh and the axis letters are rebuilt when the drawn axes'
    // settings change; the names they replace go to the deferred deletes.
    void generateAxes();
    void generateFullScreenPrimitives();
    void generateUnitCell();
    void generateUnitCellLetters();
    void generateAxisLabelTexture();
    void prepareAxisArrow();
    void prepareAxisLetters();
    void prepareUnitCellGeometry();
    void prepareUnitCellLetters();
    // The style previews' meshes, made at the first preview that draws one.
    const std::shared_ptr<TQGraphicsSphere> &previewSphere();
    const std::shared_ptr<TQGraphicsCylinder> &previewCylinder();
    const std::shared_ptr<TQGraphicsPolyhedron> &previewPolyhedron();
    // The image redrawn at the view's backing scale into an RGBA bitmap
    // (premultiplied alpha), ready for upload.
    QImage rgbaBitmapImageRefForImage(const QImage &image) const;
    // How many times the font size the axis letters are drawn at: 8, or less
    // when their column would exceed the texture size limit.
    static double axisLetterScaleForFontSize(double fontSize, double backingScale, int maximumTextureSize);
    static int maximumTextureSize();
    GLuint DSVAO() const { return m_DSVAO; }
    GLuint TTSVAO() const { return m_TTSVAO; }
    // The fixed geometry below is made at its first use (these accessors
    // included), with the engine's context current.
    GLuint axesVAO() { prepareAxisArrow(); return m_AxesVAO; }
    GLuint axesVertices() { prepareAxisArrow(); return m_AxesVertices; }
    GLuint axesElements() { prepareAxisArrow(); return m_AxesElements; }
    GLuint unitCellVAO() { prepareUnitCellGeometry(); return m_unitCellVAO; }
    GLuint unitCellLabelTexture() { prepareUnitCellLetters(); return m_unitCellLabelTexture; }
    GLuint unitCellLabelTexCoordBuffer() { prepareUnitCellLetters(); return m_unitCellLabelTexCoordBuffer; }
    GLuint axisLabelTexture() { prepareAxisLetters(); return m_axisLabelTexture; }
    GLuint axisTexCoordsXYZ() { prepareAxisLetters(); return m_axisTexCoordsXYZ; }
    GLuint axisTexCoordsABC() { prepareAxisLetters(); return m_axisTexCoordsABC; }

    // --- Render commands ----------------------------------------------------------

    // Queues an overlay shape for the next frame: drawn in the opaque pass
    // when opaque, in every transparency layer when translucent; the frame
    // forgets it at its end.
    void queueRenderCommand(std::shared_ptr<TQGraphicsRenderCommand> command);
    // Queues a disc, drawn in the opaque pass until the draw lists are cleared.
    void queueDiscRenderCommand(std::shared_ptr<TQRendererDiscRequest> request);
    // Forgets the queued discs.
    void clearRenderRequests();
    const std::vector<std::shared_ptr<TQGraphicsRenderCommand>> &renderCommands() const { return m_renderCommands; }
    const std::vector<std::shared_ptr<TQRendererDiscRequest>> &discs() const { return m_discs; }
    // Draws the queued commands of the pass (translucent ones when
    // transparent is set) and, outside the transparency layers, the discs,
    // with the frame's projection, which already carries the eye's stereo
    // turn and shift. The structure is the frame's first one.
    void drawExtraElementsWithStructure_transparent(const std::shared_ptr<TQStructure> &structure, bool transparent);

    // --- Style preview targets ----------------------------------------------------
    //
    // The style previews (TQStylePreviews) draw into the preview set at their
    // own size and colour mask and put the view's back afterwards.

    // The size the passes draw at (the view's, not halved in stereo); setting
    // it resizes no target.
    std::array<int, 2> drawnViewportSize() const { return {m_viewportWidth, m_viewportHeight}; }
    void setDrawnViewportSize(std::array<int, 2> size) { m_viewportWidth = size[0]; m_viewportHeight = size[1]; }
    void setColorMask(std::array<bool, 3> mask) { m_colorMask = mask; }
    // Off while a preview of a background composites over that background.
    void setPreviewBackgroundTransparent(bool transparent) { m_previewBuffers.transparentBackground = transparent; }
    // The composite without the scene's cell frames, which a frame's
    // composite draws over its picture.
    void drawCompositeWithoutCellFrames_layers(ScreenBuffers buffers, int layers);

    // --- High-resolution export and thumbnails ------------------------------------

    // The scene at m times the view's size, drawn in tiles when larger than
    // the largest viewport; side-by-side stereo strips are put back into two
    // halves. An empty image, after an alert, when the picture cannot be held.
    QImage imageForExportWithMagnification_transparency(float magnification, bool transparency);
    static QImage deinterleaveStereoPairImage_withStripCount(const QImage &image, int stripCount);
    bool axesInQuadX_Y_inBoundsX_boundsY_forStructure(int column, int row, int columns, int rows,
                                                      const std::shared_ptr<TQStructure> &structure) const;
    // A 640 x 480 picture of the structures; the caller holds the busy lock,
    // which this releases. The picture comes back through JPEG.
    QImage previewImageForStructures_plotSpecs_screenSize(const std::vector<std::shared_ptr<TQStructure>> &structures,
                                                          const std::shared_ptr<TQPlotSpecs> &plotSpecs,
                                                          QSizeF screenSize);
    // The same picture as JPEG data (quality 75 of 100).
    QByteArray thumbnailJPEGForStructures_plotSpecs_screenSize(
        const std::vector<std::shared_ptr<TQStructure>> &structures, const std::shared_ptr<TQPlotSpecs> &plotSpecs,
        QSizeF screenSize);
    void fullTidyPreviewManagers();
    // The atoms', bonds', polyhedra's and lattice planes' preview draw lists.
    void clearPreviewDrawLists();
    // Thumbnail pixels per pixel of the screen the structures were seen on:
    // the screen's narrower fit into 640 x 480 (1 for an empty screen).
    static double thumbnailScaleForScreenSize_backingScale(QSizeF screenSize, double backingScale);
    bool generatingPreview() const { return m_generatingPreview; }
    std::array<int, 2> exportDivisions() const { return m_exportDivisions; }
    std::array<double, 2> projectionMatrixScale() const { return m_projectionMatrixScale; }
    std::array<double, 2> projectionMatrixOffset() const { return m_projectionMatrixOffset; }
    std::array<double, 2> bitmapImageSize() const { return m_bitmapImageSize; }
    const ScreenBuffers &imageExportBuffers() const { return m_imageExportBuffers; }
    // The largest tile of an export (half the GL limit); tests shrink it to
    // make small exports tile.
    void setMaxViewportSize(std::array<int, 2> size);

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
    static PixelFormatProvider &pixelFormatProvider();
    void requireGUIThread(const char *operation) const;
    void activateContext();
    void applyPerViewDefaults(TQGraphViewInterface *graphView);
    void setUpPerViewGLState();
    void deleteEverythingInUse();
    void destroyVertexArray(GLuint name);
    void destroyFramebuffer(GLuint name);
    std::shared_ptr<TQGraphicsShader> linkCatalogueEntry(const QString &name);
    void compileProfileSpecificPrograms();
    void compileProgramsOfBothProfiles();
    bool runTransformFeedbackSelfTest();

    // Fields in the order the engine keeps them; a later step of the frame, the
    // viewport, the prefab set-up or the scene managers fills most of them.
    std::array<std::array<float, 2>, 12> m_depthProfile{};
    float m_aspectRatio = 0.0f;
    std::map<QString, GLenum> m_shaderExtensions;
    QString m_shaderConstants;
    GLuint m_currentShaderProgram = 0;
    std::shared_ptr<TQGraphicsSphere> m_graphicsSphere;
    std::shared_ptr<TQGraphicsCylinder> m_graphicsCylinder;
    std::shared_ptr<TQGraphicsPolyhedron> m_graphicsPolyhedron;
    GLuint m_AxesVAO = 0;
    GLuint m_AxesVertices = 0;
    GLuint m_AxesElements = 0;
    GLuint m_AxesColors = 0;
    GLuint m_AxesRotations = 0;
    GLuint m_DSVAO = 0;
    std::array<GLuint, 3> m_DSArrayBuffers{};
    GLuint m_TTSVAO = 0;
    std::array<GLuint, 3> m_TTSArrayBuffers{};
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
    GLuint m_backgroundTexture = 0;
    std::uint32_t m_backgroundTextureUnit = 0;
    std::array<int, 2> m_backgroundTextureSize{};
    GLuint m_unitCellVAO = 0;
    GLuint m_unitCellVertexBuffer = 0;
    GLuint m_unitCellElementBuffer = 0;
    GLuint m_unitCellFaceElementBuffer = 0;
    GLuint m_unitCellLabelTexture = 0;
    GLuint m_unitCellLabelElementBuffer = 0;
    GLuint m_unitCellLabelTexCoordBuffer = 0;
    GLuint m_axisLabelTexture = 0;
    GLuint m_axisTexCoordsABC = 0;
    GLuint m_axisTexCoordsXYZ = 0;
    std::vector<std::shared_ptr<TQGraphicsRenderCommand>> m_renderCommands;
    GLuint m_extrasVAO = 0;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_bufferWidth = 0;
    int m_bufferHeight = 0;
    std::array<int, 2> m_maxViewportSize{};
    std::array<double, 2> m_projectionMatrixOffset{};
    std::array<double, 2> m_projectionMatrixScale{};
    std::array<int, 2> m_screenSection{};
    std::array<double, 2> m_bitmapImageSize{};
    std::vector<std::shared_ptr<TQRendererDiscRequest>> m_discs;
    bool m_isViewportSplit = false;
    // Keyed by the structure object itself, without keeping it alive.
    std::map<std::weak_ptr<TQStructure>, std::shared_ptr<TQGraphicsStructureCard>, std::owner_less<>>
        m_structureCards;
    // Background picture data (compared by content) -> texture name.
    QHash<QByteArray, GLuint> m_backgroundTextureObjects;
    std::vector<int> m_textureUnits;
    std::array<bool, 3> m_colorMask{};
    GLuint m_transferFunctionTextureObject = 0;
    std::array<float, 16> m_overallProjectionMatrix{};
    std::map<QString, std::shared_ptr<TQGraphicsShader>> m_localShaderPrograms;
    bool m_canDrawOversized = false;
    bool m_useArrayTextures = false;
    std::vector<GLuint> m_vertexArraysToDelete;
    std::vector<GLuint> m_buffersToDelete;
    std::vector<GLuint> m_texturesToDelete;
    std::vector<GLuint> m_shadersToDelete;
    std::vector<GLuint> m_framebuffersToDelete;
    std::vector<GLuint> m_vertexArraysInUse;
    std::vector<GLuint> m_buffersInUse;
    std::vector<GLuint> m_texturesInUse;
    std::vector<GLuint> m_framebuffersInUse;
    std::vector<GLuint> m_renderbuffersInUse;
    std::unique_ptr<TQClientMemoryStore> m_clientMemoryStore;
    std::shared_ptr<TQGraphicsContext> m_context;
    bool m_axesShowCones = false;
    double m_axesShaftLengthFactor = 0.0;
    double m_axesWidthFactor = 0.0;
    QString m_axesFontName;
    double m_axesFontSize = 0.0;
    std::array<int, 2> m_exportDivisions{};
    bool m_generatingPreview = false;
    bool m_isExportingGraphics = false;
    bool m_drawOversized = false;
    float m_exportScale = 0.0f;
    int m_detailLevel = 0;
    float m_depthCentre = 0.0f;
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
    // An immediate delete that also leaves the registry, so teardown does not
    // delete the name a second time (by then perhaps another object's).
    void deleteTextureAtOnce(GLuint &name);
    // The engine's own set that a copy passed to a pass was taken from (the
    // passes take their sets by value); the copy itself when none is.
    ScreenBuffers *ownSetHoldingTargetsOf(ScreenBuffers &buffers);

    // Export and thumbnails
    void drawExportTiles_plan_primary_bitmap(const TQExportTiling &plan, const std::shared_ptr<TQStructure> &primary,
                                             QImage &bitmap);
    // The engine's viewport property and the volume renderer's with it.
    void setEngineViewport(std::array<double, 2> size);
    void rebuildDrawListsForExport(std::shared_ptr<TQStructure> *primary);

    // The scene the frames draw (never null once the engine is made).
    std::shared_ptr<TQFrameScene> m_scene;

    // Render commands
    void drawRenderCommandsWithProjection_transparent(const GLMatrix4 &projection, bool transparent);
    void drawDiscsWithPlotSpecs(const TQPlotSpecs &plotSpecs);

    // Background, axes and fixed geometry
    void uploadBackgroundPicture(const QImage &picture);
    TQBackgroundFill backgroundFillForBuffers(const ScreenBuffers &buffers);
    void fillBackgroundTarget(const TQBackgroundFill &fill);
    TQBackgroundUniforms backgroundUniformsWithTransparency(bool transparency);
    void applyBackgroundUniforms(GLuint program, const TQBackgroundUniforms &uniforms);
    void drawBackgroundProgramWithUniforms(const TQBackgroundUniforms &uniforms);
    bool unitCellDrawsOverPicture() const;
    // What the view's background target holds from an earlier frame, while
    // nothing else has drawn into it.
    std::optional<TQBackgroundFill> m_keptBackgroundFill;
    bool m_keepsUnchangedTargets = true;
    std::uint64_t m_backgroundFills = 0;
    void drawAxesArrowsWithProjection(const TQStructure &structure, const GLMatrix4 &projection, double scale,
                                      VectorRec centre);
    void drawAxisLettersWithProgram(GLuint program, const std::shared_ptr<TQStructure> &structure,
                                    std::array<double, 2> viewport);
    // The picture data that last failed to decode: it is not decoded again.
    std::optional<QByteArray> m_undecodableBackgroundPicture;
    // The multiple of the font size the axis letters were drawn at.
    double m_axisLetterScale = 8.0;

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
