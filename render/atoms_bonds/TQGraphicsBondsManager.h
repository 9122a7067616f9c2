#pragma once

#include <epoxy/gl.h>

#include "foundation/ValueRecords.h"
#include "render/atoms_bonds/BondInstanceRec.h"
#include "render/atoms_bonds/BondOutlineInstanceRec.h"
#include "render/atoms_bonds/SphereBondInstanceRec.h"
#include "render/atoms_bonds/TQBondOcclusionCulling.h"
#include "render/atoms_bonds/TQGraphicsBondCollection.h"
#include "render/atoms_bonds/TQSolidBondDrawing.h"
#include "render/engine/cards/TQBondEndAtomCards.h"
#include "render/engine/TQGraphicsObject.h"
#include "render/engine/TQSceneIntake.h"
#include "render/engine/TQSceneManager.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class TQAtom;
class TQBond;
class TQGraphicsAtomCard;
class TQGraphicsAtomsManager;
class TQGraphicsBondBuffers;
class TQGraphicsBondCard;
class TQGraphicsBondLabelBuffers;
class TQGraphicsBondLabelCard;
class TQGraphicsBondShader;
class TQGraphicsCylinder;
class TQPassContext;
class TQGraphicsLabel;
class TQGraphicsSphere;
class TQPlotSpecs;
class TQStructure;

// Turns the bonds that structures queue into GPU instance records and draws
// them: solid bonds as cylinders (with outlines and rings for the plain
// styles), line styles as wires, dotted styles as rows of spheres, and the
// bond-length labels. Drawing is retained: each collection of the scene
// queues cards, processing compares them with the cards of the last build and
// rebuilds a structure's records only where a card differs. One manager per
// graph-view engine; it is the engine's scene manager and intake of the bond
// kind. GUI thread, under the busy lock; in the frame, the solid records are
// written on worker threads until the frame's next look at the bonds.
//
// Where things live: records and radii in +Records, building in +Building,
// style tables and counts in +Styles, the intake and queues in +DrawLists,
// making the queued bonds' cards in +Carding, change detection and the
// solid records written in the background in +Building,
// attribute bindings in +Bindings, the 4.1 capture in
// +TransformFeedback, the frame stages in +SceneManager; the drawing passes in
// +Passes*, the distance labels (their holders, atlas, processing and pass)
// in +Labels*.
class TQGraphicsBondsManager : public TQGraphicsObject, public TQSceneManager, public TQSceneIntake
{
public:
    // Keyed by the structure object itself, without keeping it alive.
    template <typename Value>
    using StructureMap = std::map<std::weak_ptr<TQStructure>, Value, std::owner_less<>>;
    using BondCards = std::vector<std::shared_ptr<TQGraphicsBondCard>>;
    using BondLabelCards = std::vector<std::shared_ptr<TQGraphicsBondLabelCard>>;
    using Bonds = std::vector<std::shared_ptr<TQBond>>;
    using BuffersList = std::vector<std::shared_ptr<TQGraphicsBondBuffers>>;
    using LabelBuffersList = std::vector<std::shared_ptr<TQGraphicsBondLabelBuffers>>;
    // Style tables keyed by "%i" of the style.
    using StyleTable = QHash<QString, std::shared_ptr<const TQGraphicsBondShader>>;
    // Atlas entries keyed by the "%.3f" text of a bond length.
    using LabelData = QHash<QString, std::shared_ptr<TQGraphicsLabel>>;

    TQGraphicsBondsManager();
    ~TQGraphicsBondsManager() override;

    // ---- Lifecycle -------------------------------------------------------------

    // Prefabs, queues, style tables; on the 4.1 path the transform-feedback
    // object and its two vertex arrays. Needs the engine's context current.
    void init();
    static std::shared_ptr<TQGraphicsBondsManager> create();
    // Deletes or hands back every GL name the manager holds.
    void cleanUp();
    // Logs every pending GL error as "TQGraphicsBondsManager detected a GL
    // error: %@" (defined with the lifecycle; the passes use it too).
    static void checkGLError();

    // ---- Styles (+Styles) ------------------------------------------------------------

    // Where the intake sends a bond of a style.
    enum class BondRoute { Dropped, Wire, Dotted, Solid };
    static BondRoute routeForBondStyle(int style);
    static bool doesBondStyleHaveOutlines(int style);
    // Thin cylinders: 15 to 21, 24 to 30.
    static bool isBondStyleThin(int style);
    // Plain (flat-shaded) styles: 9 to 12, 14 to 19, 21.
    static bool isBondStylePlain(int style);
    // Line styles, drawn without cylinders or elbow joints: 2, 4, 6, 7, 8.
    static bool isBondStyleWire(int style);
    static bool isBondStyleRendered(int style);
    // Styles whose two colours come from the atoms: 3, 10, 18, 27.
    static bool isBondStyleDualBand(int style);
    // Double and triple cylinders: 15, 16, 24, 25.
    static bool isBondStyleMultiple(int style);
    // Cut into eight pieces outside the wire-frame model: 13, 20, 22, 29.
    static bool isBondStyleSegmented(int style);
    static bool isBondStyleDotted(int style);

    static int numberOfRingsForBondStyle(int style);
    static int numberOfBondsForStyle(int style);
    static int numberOfWireBondsForStyle(int style);
    static int numberOfBondOutlinesForStyle(int style);
    static int numberOfBondsToDrawForBonds(std::span<const std::shared_ptr<TQBond>> bonds);
    static int numberOfWireBondsToDrawForBonds(std::span<const std::shared_ptr<TQBond>> bonds);
    static int numberOfBondOutlinesToDrawForBonds(std::span<const std::shared_ptr<TQBond>> bonds);

    static StyleTable makeBondShaderTable();
    static StyleTable makeWireShaderTable();
    const StyleTable &bondShaders() const { return m_bondShaders; }
    const StyleTable &wireShaders() const { return m_wireShaders; }
    // The program of a style (the line program for 2, 4 and 6); empty when
    // the style has none.
    QString shaderForBondStyle(int style) const;
    QString wireShaderForBondStyle(int style) const;

    // ---- Intake and draw lists (+DrawLists) ---------------------------------------------

    void drawBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure) override;
    void drawBonds_forStructure(const TQBondArrayRef &list, std::span<const uint32_t> places,
                                TQStructure &structure) override;
    void drawWireBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure) override;
    void drawSphereBond_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure);
    void drawBondLabel_forStructure(const std::shared_ptr<TQBond> &bond, TQStructure &structure);
    bool haveBondsToDraw() const { return !cardedQueues().m_bondsToDraw.empty(); }
    // Makes the cards of the bonds queued since the last look, on all cores
    // (+Carding). The intake only notes each bond; the queues below, the
    // processing and haveBondsToDraw make the cards first, so what they see
    // is what the intake's own cards would have been.
    void cardQueuedBonds();
    // The atoms manager of the same engine: a bond end whose atom it queued
    // in this collection shares that atom's card rather than taking another.
    void setAtomCardsSource(std::weak_ptr<const TQGraphicsAtomsManager> atoms) { m_atomCardsSource = std::move(atoms); }

    void clearDrawLists() override;
    void clearDrawListsForPreviews();
    void clearBondsForStructure(TQStructure &structure) override;
    void clearLabelsForStructure(TQStructure &structure) override;

    // Per collection, in this order: solid, dotted, wire (then labels).
    void processBondLists();
    // The solid processing as the frame runs it: the holders are made and
    // their stores mapped now, the records are written on worker threads
    // while the frame goes on (the other managers' processing, the atoms'
    // drawing), and the first look at the holders waits for them
    // (finishRecordBuilds). The scene must not change until then; every
    // stage of the frame that follows looks.
    void processBondListsInBackground();
    // Completes the record writing started in the background, if any: the
    // holders' counts and tables are then those of their records. A holder
    // whose writing failed is dropped, and its structure is built again by
    // the next processing.
    void finishRecordBuilds();
    void processSphereBondLists();
    void processWireBondLists();

    // How many holders each processing built since the manager was made: the
    // change detection's work, for tests and diagnostics.
    struct BuildCounts {
        int solid = 0;
        int wire = 0;
        int dotted = 0;
    };
    const BuildCounts &buildCounts() const { return m_buildCounts; }

    const StructureMap<TQGraphicsBondCollection> &bondsToDraw() const { return cardedQueues().m_bondsToDraw; }
    const StructureMap<BondCards> &wireBondsToDraw() const { return cardedQueues().m_wireBondsToDraw; }
    const StructureMap<BondCards> &sphereBondsToDraw() const { return cardedQueues().m_sphereBondsToDraw; }
    const StructureMap<BondLabelCards> &bondLabelsToDraw() const { return cardedQueues().m_bondLabelsToDraw; }
    const StructureMap<TQGraphicsBondCollection> &currentBonds() const { return m_currentBonds; }
    const StructureMap<BondCards> &currentWireBonds() const { return m_currentWireBonds; }
    const StructureMap<BondCards> &currentSphereBonds() const { return m_currentSphereBonds; }
    const StructureMap<std::shared_ptr<TQGraphicsBondBuffers>> &buffersByStructure() const
    {
        return builtHolders().m_buffersByStructure;
    }
    const StructureMap<std::shared_ptr<TQGraphicsBondBuffers>> &wireBuffersByStructure() const
    {
        return m_wireBuffersByStructure;
    }
    const StructureMap<std::shared_ptr<TQGraphicsBondBuffers>> &sphereBuffersByStructure() const
    {
        return m_sphereBuffersByStructure;
    }
    const BuffersList &allBuffers() const { return builtHolders().m_allBuffers; }
    const BuffersList &allWireBuffers() const { return m_allWireBuffers; }
    const BuffersList &allSphereBuffers() const { return m_allSphereBuffers; }
    // The last dotted holder built (held weakly: a dropped holder's buffers
    // go at once); the polyhedral one is never set.
    std::shared_ptr<TQGraphicsBondBuffers> opaqueBuffers() const { return m_opaqueBuffers.lock(); }
    std::shared_ptr<TQGraphicsBondBuffers> polyhedralBuffers() const { return m_polyhedralBuffers.lock(); }

    // ---- Records (+Records, +Building) ------------------------------------------------------

    // Builds the bond records (and, outside the wire-frame model, the outline
    // records) of the bonds in order and uploads them; sets total and
    // totalOutlines.
    void processBonds_inStructure_withBuffers(std::span<const TQGraphicsBondCard *const> cards,
                                              TQStructure &structure, TQGraphicsBondBuffers &buffers);
    // The same for the spheres of dotted bonds; sets total.
    void processSphereBonds_inStructure_withBuffers(const Bonds &bonds, TQStructure &structure,
                                                    TQGraphicsBondBuffers &buffers);

    // The record writers themselves, GL-free, in chunks on all cores. The
    // spans must hold the counts of the style tables exactly.
    // The structure is only read (the offset axis of multiple bonds asks its
    // bond topology, which caches a search index).
    static void writeBondRecords(std::span<const std::shared_ptr<TQBond>> bonds, TQStructure &structure,
                                 std::span<BondInstanceRec> records, std::span<BondOutlineInstanceRec> outlines);
    // The same from the cards of this collection, in order: their captured
    // looks and end atoms, the bonds not read again.
    static void writeBondRecordsOfCards(std::span<const TQGraphicsBondCard *const> cards, TQStructure &structure,
                                        std::span<BondInstanceRec> records,
                                        std::span<BondOutlineInstanceRec> outlines);
    static std::vector<SphereBondInstanceRec> writeSphereBondRecords(std::span<const std::shared_ptr<TQBond>> bonds,
                                                                     TQStructure &structure);

    // The matrix of the structure's reference frame: identity for a molecule,
    // the [001] view of the direct metric tensor for a crystal.
    static MatrixRec referenceFrameMatrixForStructure(const TQStructure &structure);
    // Column-major 3x3 rotation that turns +y onto the unit direction from
    // end A to end B.
    static std::array<float, 9> rotationForBondDirection(std::array<float, 3> direction);
    // The sphere radius at which a cylinder bond ends at the atom.
    static float radiusForAtom_inStructure(const TQAtom &atom, const TQStructure &structure);
    // Distance from the atom's centre to its thermal ellipsoid's surface
    // towards the partner; 0 without an ellipsoid.
    static float calculateEllipsoidRadiusForAtom_bondedTo_withOrientationMatrix_structure(
        const TQAtom &atom, const TQAtom &partner, const MatrixRec &matrix, const TQStructure &structure);
    static void copyBond_toBondOutline_inStructure_displacement(const BondInstanceRec &bond,
                                                               BondOutlineInstanceRec &outline,
                                                               const TQStructure &structure,
                                                               std::array<float, 2> displacement);
    // The most spheres one dotted bond gets; more are logged and capped.
    static constexpr int kMaximumSpheresPerBond = 1000;

    // ---- Record bindings (+Bindings) ------------------------------------------------------

    // Each points the current program's attributes at a holder's records from
    // record `offset` on. TF bindings read buffer Two per vertex; draw
    // bindings read buffer One per instance of the bound prefab, or per
    // vertex of a plain draw of points, one point per record, where the point
    // prefab's one vertex, the origin, becomes a constant attribute. Points
    // are drawn the plain way: a software renderer runs the vertex stage of
    // an instanced draw one instance at a time.
    enum class RecordStep { PerInstance, PerPoint };
    void bufferTFForShader_modelType_withOffset_buffers(GLuint program, int modelType, int offset,
                                                        const TQGraphicsBondBuffers &buffers) const;
    void bufferOutlinesForTFShader_withOffset_modelType_buffers(GLuint program, int offset, int modelType,
                                                                const TQGraphicsBondBuffers &buffers) const;
    void bufferSpheresForTFShader_withOffset_buffers(GLuint program, int offset,
                                                     const TQGraphicsBondBuffers &buffers) const;
    void bufferForShader_modelType_withOffset_buffers(GLuint program, int modelType, int offset,
                                                      const TQGraphicsBondBuffers &buffers,
                                                      RecordStep step = RecordStep::PerInstance);
    void bufferForShader320_modelType_withOffset_buffers(GLuint program, int modelType, int offset,
                                                         const TQGraphicsBondBuffers &buffers,
                                                         RecordStep step = RecordStep::PerInstance) const;
    // The same from another buffer of the holder's records (the ones an
    // occlusion test kept).
    void bufferForShader320_modelType_fromBuffer_withOffset_buffers(GLuint program, int modelType,
                                                                    GLuint recordBuffer, int offset,
                                                                    const TQGraphicsBondBuffers &buffers,
                                                                    RecordStep step = RecordStep::PerInstance) const;
    void bufferOutlinesForShader_modelType_withOffset_buffers_useRotation(GLuint program, int modelType, int offset,
                                                                          const TQGraphicsBondBuffers &buffers,
                                                                          bool useRotation) const;
    void bufferOutlinesForShader320_modelType_withOffset_buffers_useRotation(GLuint program, int modelType,
                                                                             int offset,
                                                                             const TQGraphicsBondBuffers &buffers,
                                                                             bool useRotation) const;
    void bufferSpheresForShader_withOffset_buffers(GLuint program, int offset, const TQGraphicsBondBuffers &buffers,
                                                   RecordStep step = RecordStep::PerInstance) const;
    void bufferSpheresForShader320_withOffset_buffers(GLuint program, int offset,
                                                      const TQGraphicsBondBuffers &buffers,
                                                      RecordStep step = RecordStep::PerInstance) const;
    // Whether the radius pair of a holder is the ellipsoid one.
    static bool usesEllipsoidRadii_modelType(const TQStructure *structure, int modelType);

    // ---- Transform feedback (+TransformFeedback) -----------------------------------------------

    // Captures what the frame's draws and sorts read: a solid holder drawn
    // from its records as built (at the projection current now, which the
    // frame's first bond pass runs it at), unsorted by opacity, is left as
    // it is.
    void drawBondsForTransformFeedbackWithGraphicsEngine(TQPassContext &engine);
    // Tests compare against frames that capture every holder: while set, the
    // capture leaves none out.
    static void setCapturesEveryHolder(bool every);
    // The per-structure values the capture programs take; wire records get
    // no bond radius and no ellipsoids.
    struct FeedbackUniforms {
        float atomScale = 0.0f;
        float minimumRadius = 0.0f;
        float bondRadius = 0.0f;
        float bondRadiusSquared = 0.0f;
        int useEllipsoids = 0;
    };
    static FeedbackUniforms feedbackUniformsForStructure_wire(TQStructure &structure, bool wire);
    GLuint transformFeedbackObject() const { return m_transformFeedbackObject; }
    GLuint transformFeedbackVAO() const { return m_transformFeedbackVAO; }
    GLuint sphereTransformFeedbackVAO() const { return m_sphereTransformFeedbackVAO; }

    // ---- Scene manager (+SceneManager) ---------------------------------------------------------

    void processDrawListsWithGraphicsEngine(TQPassContext &engine) override;
    // Asks for the capture, which the frame's first bond pass runs.
    void drawForTransformFeedbackWithGraphicsEngine(TQPassContext &engine) override;
    void capturePendingWithGraphicsEngine(TQPassContext &engine);
    void drawOpaqueWithGraphicsEngine(TQPassContext &engine) override;
    void drawTransparentLayer_withGraphicsEngine(int layer, TQPassContext &engine) override;
    void releaseStructure(const TQStructure &structure) override;
    void teardown() override;
    bool hasItemsToRedraw() const override { return haveBondsToDraw(); }
    bool hasTranslucentContent() const override;

    // ---- Drawing passes (+Passes*) -------------------------------------------------------------

    void drawBondsWithGraphicsEngine(TQPassContext &engine);
    // What the choice of how solid bonds are drawn (TQSolidBondDrawing) reads
    // of the engine and the frame settings now.
    TQSolidBondDrawing::View solidBondViewForEngine_plotSpecs(const TQPassContext &engine,
                                                             const TQPlotSpecs &plotSpecs) const;
    void drawSolidBondsWithGraphicsEngine(TQPassContext &engine);
    void drawBondOutlinesWithGraphicsEngine(TQPassContext &engine);
    void drawBondRingsWithGraphicsEngine(TQPassContext &engine);
    void drawWireBondsWithGraphicsEngine(TQPassContext &engine);
    void drawDottedBondsWithGraphicsEngine(TQPassContext &engine);
    void sortBonds320();

    // ---- Distance labels (+Labels*) --------------------------------------------------------------

    void processBondLabelListsWithGraphicsEngine(TQPassContext &engine);
    void processLabelsForBonds_inStructure_withBuffers_graphicsEngine(const Bonds &bonds, TQStructure &structure,
                                                                      TQGraphicsBondLabelBuffers &buffers,
                                                                      TQPassContext &engine);
    void generateLabelsForBonds_withFont_atSize(const Bonds &bonds, const QString &fontName, float size);
    void bufferLabelsForShader_withOffset_buffers_modelType(GLuint program, int offset,
                                                            const TQGraphicsBondLabelBuffers &buffers,
                                                            int modelType) const;
    static float bondLabelRadiusForBondStyle(int style);
    void drawLabelsWithGraphicsEngine(TQPassContext &engine);

    const StructureMap<BondLabelCards> &currentBondLabels() const { return m_currentBondLabels; }
    const StructureMap<std::shared_ptr<TQGraphicsBondLabelBuffers>> &labelBuffersByStructure() const
    {
        return m_labelBuffersByStructure;
    }
    const LabelBuffersList &allLabelBuffers() const { return m_allLabelBuffers; }
    const LabelData &bondLabelData() const { return m_bondLabelData; }
    GLuint bondLabelTexture() const { return m_bondLabelTexture; }
    unsigned texUnitForLabels() const { return m_texUnitForLabels; }
    // Below 1 when the last atlas had to draw its glyphs smaller to fit the
    // texture size limit.
    float bondLabelGlyphScale() const { return m_bondLabelGlyphScale; }

    // ---- Prefabs and profile -------------------------------------------------------------------

    std::shared_ptr<TQGraphicsCylinder> bondPrefab() const { return m_bondPrefab; }
    std::shared_ptr<TQGraphicsSphere> spherePrefab() const { return m_spherePrefab; }
    bool use320Profile() const { return m_use320Profile; }
    GLuint bondVertexArray() const { return m_bondVertexArray; }
    // Leaves hidden bonds out of the opaque solid-bond draws.
    TQBondOcclusionCulling &bondOcclusion() { return m_bondOcclusion; }

private:
    // The bonds a structure queued whose cards are not made yet, in queue
    // order. A bond of the structure's own bond array (as the structure
    // passes them) is noted by its place there, without a reference of its
    // own; any other bond is kept in `others` and noted with kOtherBond.
    // wireAsked marks the bonds queued as wire bonds (empty while none is).
    struct QueuedBonds {
        static constexpr uint32_t kOtherBond = 0x80000000u;
        std::shared_ptr<const std::vector<std::shared_ptr<TQBond>>> source;
        std::vector<uint32_t> entries;
        std::vector<std::shared_ptr<TQBond>> others;
        std::vector<bool> wireAsked;

        void note(const std::shared_ptr<TQBond> &bond);
        const std::shared_ptr<TQBond> &bondAt(std::size_t entry) const;
    };
    QueuedBonds &queuedBondsOf(TQStructure &structure);
    void forgetQueuedBondsTarget();
    // This manager with its queues carded (it is never made const).
    const TQGraphicsBondsManager &cardedQueues() const;
    // Whether a solid build writes its records before it returns or on
    // worker threads while the frame goes on.
    enum class RecordWriting { Now, InBackground };
    void processSolidBondLists(RecordWriting writing);
    // The background form of processBonds_inStructure_withBuffers.
    void beginBondRecords(const TQGraphicsBondCollection &collection, std::vector<const TQGraphicsBondCard *> cards,
                          const std::shared_ptr<TQStructure> &structure, TQGraphicsBondBuffers &buffers);
    // This manager with its background record writing finished.
    const TQGraphicsBondsManager &builtHolders() const;
    void cardQueuedBonds_ofStructure(const std::shared_ptr<TQStructure> &structure, QueuedBonds &queued);
    void shareQueuedAtomCardsOf(const std::shared_ptr<TQStructure> &structure);

    // A card of the bond whose atom cards are the collection's shared ones.
    std::shared_ptr<TQGraphicsBondCard> queuedCardOfBond(const std::shared_ptr<TQBond> &bond);

    // Solid, wire and dotted queues and what was built from them
    // The card of each atom that ends a bond queued in this collection,
    // taken once and shared by its bonds' cards (the scene does not change
    // while it is collected and processed, under the busy lock); emptied when
    // the collection is processed.
    TQBondEndAtomCards m_endAtomCards;
    std::weak_ptr<const TQGraphicsAtomsManager> m_atomCardsSource;
    StructureMap<QueuedBonds> m_queuedBonds;
    const TQStructure *m_queuedBondsStructure = nullptr;
    QueuedBonds *m_queuedBondsTarget = nullptr;
    StructureMap<TQGraphicsBondCollection> m_bondsToDraw;
    StructureMap<BondCards> m_wireBondsToDraw;
    StructureMap<BondCards> m_sphereBondsToDraw;
    StructureMap<TQGraphicsBondCollection> m_currentBonds;
    StructureMap<BondCards> m_currentWireBonds;
    StructureMap<BondCards> m_currentSphereBonds;
    StructureMap<std::shared_ptr<TQGraphicsBondBuffers>> m_buffersByStructure;
    StructureMap<std::shared_ptr<TQGraphicsBondBuffers>> m_wireBuffersByStructure;
    StructureMap<std::shared_ptr<TQGraphicsBondBuffers>> m_sphereBuffersByStructure;
    BuffersList m_allBuffers;
    BuffersList m_allWireBuffers;
    BuffersList m_allSphereBuffers;
    std::weak_ptr<TQGraphicsBondBuffers> m_opaqueBuffers;
    std::weak_ptr<TQGraphicsBondBuffers> m_polyhedralBuffers;
    BuildCounts m_buildCounts;
    bool m_recordBuildsPending = false;
    bool m_capturePending = false;

    // Label queue and holders
    StructureMap<BondLabelCards> m_bondLabelsToDraw;
    StructureMap<BondLabelCards> m_currentBondLabels;
    StructureMap<std::shared_ptr<TQGraphicsBondLabelBuffers>> m_labelBuffersByStructure;
    LabelBuffersList m_allLabelBuffers;
    LabelData m_bondLabelData;
    GLuint m_bondLabelTexture = 0;
    unsigned m_texUnitForLabels = 0;
    float m_bondLabelGlyphScale = 1.0f;

    // Style tables
    StyleTable m_bondShaders;
    StyleTable m_wireShaders;

    // Lifecycle
    std::shared_ptr<TQGraphicsCylinder> m_bondPrefab;
    std::shared_ptr<TQGraphicsSphere> m_spherePrefab;
    GLuint m_transformFeedbackObject = 0;
    GLuint m_transformFeedbackVAO = 0;
    GLuint m_sphereTransformFeedbackVAO = 0;
    GLuint m_bondVertexArray = 0;
    bool m_use320Profile = false;
    TQBondOcclusionCulling m_bondOcclusion;
};
