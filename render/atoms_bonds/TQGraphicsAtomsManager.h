#pragma once

#include <epoxy/gl.h>

#include "render/atoms_bonds/AtomInstanceRec.h"
#include "render/atoms_bonds/AtomLabelInstanceRec.h"
#include "render/atoms_bonds/TQAtomOcclusionCulling.h"
#include "render/engine/TQGraphicsObject.h"
#include "render/engine/TQSceneIntake.h"
#include "render/engine/TQSceneManager.h"
#include "render/engine/TQGraphicsStyleProgram.h"
#include "render/engine/cards/TQGraphicsAtomCardList.h"

#include <QHash>
#include <QPainterPath>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

class TQAtom;
class TQAtomVector;
class TQBond;
class TQGraphicsAtomBuffers;
class TQGraphicsAtomCard;
class TQGraphicsAtomLabelBuffers;
class TQGraphicsAtomLabelCard;
class TQGraphicsAtomShader;
class TQGraphicsAtomVectorCard;
class TQGraphicsElbowBuffers;
class TQGraphicsElbowJointInfo;
class TQGraphicsEllipsoidCard;
class TQGraphicsEllipsoidShader;
class TQPassContext;
class TQGraphicsLabel;
class TQGraphicsLabelFontCard;
class TQGraphicsMultiColoredAtomBuffers;
class TQGraphicsSphere;
class TQGraphicsVector;
class TQGraphicsVectorBuffers;
class TQPlotSpecs;
class TQStructure;

// Turns what structures queue (atoms, ellipsoids, atom labels, atom vectors,
// elbow joints) into GPU instance records and draws them. Drawing is
// retained: each replot queues cards, processing compares them with the cards
// of the last build and rebuilds a structure's records only where a card
// differs. One manager per graph-view engine; it is the engine's scene
// manager and intake of the atom kind. GUI thread, under the busy lock.
class TQGraphicsAtomsManager : public TQGraphicsObject, public TQSceneManager, public TQSceneIntake
{
public:
    // Keyed by the structure object itself, without keeping it alive.
    template <typename Value>
    using StructureMap = std::map<std::weak_ptr<TQStructure>, Value, std::owner_less<>>;
    using AtomCards = TQGraphicsAtomCardList;
    using EllipsoidCards = std::vector<std::shared_ptr<TQGraphicsEllipsoidCard>>;
    using LabelCards = std::vector<std::shared_ptr<TQGraphicsAtomLabelCard>>;
    using VectorCards = std::vector<std::shared_ptr<TQGraphicsAtomVectorCard>>;
    using ElbowJoints = std::map<const TQAtom *, std::shared_ptr<TQGraphicsElbowJointInfo>>;
    using ElbowJointList = std::vector<std::shared_ptr<TQGraphicsElbowJointInfo>>;
    using ElbowPair = std::array<std::shared_ptr<TQGraphicsElbowBuffers>, 2>;
    // Label images of one structure, keyed by the atom or the site they label.
    using LabelImages = std::map<const void *, std::shared_ptr<TQGraphicsLabel>>;

    TQGraphicsAtomsManager();
    ~TQGraphicsAtomsManager() override;

    // ---- Lifecycle -----------------------------------------------------------

    // Prefabs, maps, style tables; on the 4.1 path the transform-feedback
    // objects and vertex arrays. Needs the engine's context current.
    void init();
    static std::shared_ptr<TQGraphicsAtomsManager> create();
    void cleanUp() {}
    // Logs every pending GL error as "TQGraphicsAtomsManager detected an
    // OpenGL error: %@".
    static void checkGLError();

    // ---- Style tables and predicates -------------------------------------------

    // The sphere and ellipsoid style tables, keyed by "%i" of the style.
    using StyleTable = QHash<QString, std::shared_ptr<const TQGraphicsStyleProgram>>;
    static StyleTable makeAtomShaderTable();
    static StyleTable makeEllipsoidShaderTable();
    const StyleTable &atomShaders() const { return m_atomShaders; }
    const StyleTable &ellipsoidShaders() const { return m_ellipsoidShaders; }
    // The program of a style; empty for a style without a program.
    QString shaderForSphereStyle(int style) const;
    QString shaderForEllipsoidStyle(int style) const;

    static bool isSphereStyleMultiColored(int style);
    static bool isSphereStyleRendered(int style);
    // Styles ordered among the transparent records whatever their alpha.
    static bool isSphereStyleSortedTransparent(int style);
    static bool isEllipsoidStyleTransparent(int style);
    static bool isEllipsoidStyleHollow(int style);
    static bool doesEllipsoidStyleHaveEquators(int style);
    static bool doesEllipsoidStyleHaveOutline(int style);
    static bool doesEllipsoidStyleHaveAxes(int style);
    static bool doesEllipsoidStyleHaveCutout(int style);
    bool doesPolyStyleHavePoly(int style) const;
    bool doesPolyStyleHaveAtom(int style) const;
    int atomHasPoly_inStructure(const std::shared_ptr<TQAtom> &atom, const TQStructure &structure) const;
    static bool canShowAtom_forModelType_inStructure(const TQAtom &atom, int modelType, const TQStructure &structure);
    // The same from values already read of the atom.
    static bool canShowAtomWithVisible_polyStyle_forModelType(bool visible, int polyStyle, int modelType);

    // ---- Intake and draw lists ---------------------------------------------------

    void drawAtom_forStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure) override;
    // The same for each atom at `places` of the list, their cards made on all
    // cores where the list is the one the structure's queue holds.
    void drawAtoms_forStructure(const TQAtomArrayRef &list, std::span<const uint32_t> places,
                                TQStructure &structure) override;
    void drawEllipsoidForAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure) override;
    void drawLabelForAtom_inStructure(const std::shared_ptr<TQAtom> &atom, TQStructure &structure) override;
    void drawAtomVector_inStructure(const std::shared_ptr<TQAtomVector> &vector, TQStructure &structure) override;
    void drawElbowJointAtAtom_withBond_forStructure(const std::shared_ptr<TQAtom> &atom,
                                                    const std::shared_ptr<TQBond> &bond,
                                                    TQStructure &structure) override;
    bool haveAtomsToDraw() const { return !m_atomsToDrawForStructures.empty(); }
    // Whether the structure's depth-fading settings drop an element at view
    // depth z (nothing is dropped without depth fading).
    static bool isDepthCulled_inStructure(double z, const TQStructure &structure);

    void clearDrawLists() override;
    void clearAtomsForStructure(TQStructure &structure) override;
    void clearLabelsForStructure(TQStructure &structure) override;
    void clearVectorsForStructure(TQStructure &structure) override;
    void clearElbowsForStructure(TQStructure &structure);
    void clearDrawListsForPreviews();

    const StructureMap<AtomCards> &atomsToDrawForStructures() const { return m_atomsToDrawForStructures; }
    const StructureMap<EllipsoidCards> &ellipsoidsToDrawForStructures() const
    {
        return m_ellipsoidsToDrawForStructures;
    }
    const StructureMap<LabelCards> &labelsToDrawForStructures() const { return m_labelsToDrawForStructures; }
    const StructureMap<VectorCards> &vectorsToDrawForStructures() const { return m_vectorsToDrawForStructures; }
    const StructureMap<ElbowJoints> &elbowsToDrawForStructures() const { return m_elbowsToDrawForStructures; }
    const StructureMap<AtomCards> &currentAtomsForStructures() const { return m_currentAtomsForStructures; }
    const StructureMap<std::shared_ptr<TQGraphicsAtomBuffers>> &singleColorAtomBuffersForStructures() const
    {
        return m_singleColorAtomBuffersForStructures;
    }
    const std::vector<std::shared_ptr<TQGraphicsAtomBuffers>> &allSingleColorAtomBuffers() const
    {
        return m_allSingleColorAtomBuffers;
    }
    const std::vector<std::shared_ptr<TQGraphicsMultiColoredAtomBuffers>> &allMultiColorAtomBuffers() const
    {
        return m_allMultiColorAtomBuffers;
    }
    const std::vector<std::shared_ptr<TQGraphicsAtomBuffers>> &allEllipsoidBuffers() const
    {
        return m_allEllipsoidBuffers;
    }
    const std::vector<std::shared_ptr<TQGraphicsAtomLabelBuffers>> &allLabelBuffers() const
    {
        return m_allLabelBuffers;
    }
    const std::vector<std::shared_ptr<TQGraphicsVectorBuffers>> &allVectorBuffers() const
    {
        return m_allVectorBuffers;
    }
    const std::vector<ElbowPair> &allElbowBuffers() const { return m_allElbowBuffers; }
    StructureMap<LabelImages> &siteLabelData() { return m_siteLabelData; }
    StructureMap<std::shared_ptr<TQGraphicsLabelFontCard>> &fontCardsForStructures()
    {
        return m_fontCardsForStructures;
    }

    // ---- Record building -----------------------------------------------------------

    void processDrawListsWithGraphicsEngine(TQPassContext &engine) override;
    void processDrawListsForPreviewsWithGraphicsEngine(TQPassContext &engine);
    void processAtomLists();
    void processLabelListsWithGraphicsEngine(TQPassContext &engine);
    void processElbowLists();
    void processEllipsoidLists();
    void processVectorLists();

    // Writes the atoms' records (single-colour content) and uploads them.
    void processSingleColoredAtoms_forStructure_withBuffers(const std::vector<std::shared_ptr<TQAtom>> &atoms,
                                                            TQStructure &structure, TQGraphicsAtomBuffers &buffers);
    // The record writer itself, GL-free: record i from atom i, in chunks on
    // all cores. labelCoords answers the atom's label rectangle (all zero
    // without an image). callerWork, when given, runs on the calling thread
    // while the other cores start on the records; atomDrawOrders, when not
    // empty, takes each record's number in the atom sort as it is written.
    using LabelCoordsLookup = std::function<std::array<float, 4>(const TQAtom &)>;
    static void writeSingleColoredAtomRecords(std::span<const std::shared_ptr<TQAtom>> atoms,
                                              const TQStructure &structure, const LabelCoordsLookup &labelCoords,
                                              std::span<AtomInstanceRec> records,
                                              const std::function<void()> &callerWork = nullptr,
                                              std::span<std::int64_t> atomDrawOrders = {});
    static void writeSingleColoredAtomRecord(const TQAtom &atom, const TQStructure &structure,
                                             const std::array<double, 9> &inverseOriMat,
                                             const std::array<float, 4> &labelCoords, AtomInstanceRec &record);
    // Single-colour atom records and ellipsoid records share the writer; the
    // kind decides the order they are uploaded in (the order the plain sort of
    // that kind gives, which nothing changes without depth fading).
    enum class RecordKind { Atoms, Ellipsoids };
    void writeAndUploadSingleColoredAtoms(const std::vector<std::shared_ptr<TQAtom>> &atoms, TQStructure &structure,
                                          TQGraphicsAtomBuffers &buffers, RecordKind kind);
    // The label rectangle lookup of a structure (by site for crystals
    // labelled by site or element, else by atom) over its label images.
    LabelCoordsLookup labelCoordsLookupForStructure(const TQStructure &structure) const;

    // Record builders of the other kinds, defined with their kinds.
    void processMultiColoredAtoms_forStructure_withBuffers(const std::vector<std::shared_ptr<TQAtom>> &atoms,
                                                           TQStructure &structure,
                                                           TQGraphicsMultiColoredAtomBuffers &buffers);
    void generateLabelsForAtoms_inStructure_withFont_atSize_withScreenScale_forBuffers(
        const std::vector<std::shared_ptr<TQAtom>> &atoms, TQStructure &structure, const QString &fontName,
        float size, float screenScale, TQGraphicsAtomLabelBuffers &buffers);
    void processLabels_forStructure_withBuffers(const std::vector<std::shared_ptr<TQAtom>> &atoms,
                                                TQStructure &structure, TQGraphicsAtomLabelBuffers &buffers);
    std::shared_ptr<TQGraphicsElbowBuffers> processElbowJoints_forStructure_plain(const ElbowJointList &joints,
                                                                                 TQStructure &structure, bool plain);
    std::shared_ptr<TQGraphicsVectorBuffers>
    processAtomVectors_forStructure(const std::vector<std::shared_ptr<TQAtomVector>> &vectors,
                                    TQStructure &structure);

    // ---- Record bindings -------------------------------------------------------------

    // Each points the program's attributes at the holder's records from
    // record `offset` on; the atom ones answer false (logged) when the holder's
    // buffer is not a buffer.
    bool bufferForShader_withOffset_buffers(GLuint program, int offset, const TQGraphicsAtomBuffers &buffers) const;
    bool bufferForShader320_withOffset_buffers(GLuint program, int offset, const TQGraphicsAtomBuffers &buffers) const;
    bool bufferForEllipsoidShader320_withOffset_buffers(GLuint program, int offset,
                                                        const TQGraphicsAtomBuffers &buffers) const;
    // The same fields one record per vertex, for drawing each record as one
    // point of a plain (not instanced) draw.
    bool bufferPointsForShader_withOffset_buffers(GLuint program, int offset,
                                                  const TQGraphicsAtomBuffers &buffers) const;
    bool bufferPointsForShader320_withOffset_buffers(GLuint program, int offset,
                                                     const TQGraphicsAtomBuffers &buffers) const;
    // The same from another buffer of records laid out alike (some of a
    // holder's, copied).
    bool bufferPointsForShader_withOffset_buffer(GLuint program, int offset, GLuint buffer) const;
    bool bufferPointsForShader320_withOffset_buffer(GLuint program, int offset, GLuint buffer) const;
    bool bufferTFForShader_withOffset_buffers(GLuint program, int offset, const TQGraphicsAtomBuffers &buffers) const;
    void bufferLabelsForShader_withBuffers_offset(GLuint program, const TQGraphicsAtomLabelBuffers &buffers,
                                                  int offset) const;
    void bufferLabelsForShader320_withBuffers_offset(GLuint program, const TQGraphicsAtomLabelBuffers &buffers,
                                                     int offset) const;
    bool bufferLabelsTFForShader_withOffset_buffers(GLuint program, int offset,
                                                    const TQGraphicsAtomLabelBuffers &buffers) const;
    void bufferVectorsForShader_withBuffers_offset(GLuint program, const TQGraphicsVectorBuffers &buffers,
                                                   int offset) const;
    void bufferVectorsForShader320_withBuffers_offset(GLuint program, const TQGraphicsVectorBuffers &buffers,
                                                      int offset) const;
    bool bufferVectorTFForShader_withOffset_buffers(GLuint program, int offset,
                                                    const TQGraphicsVectorBuffers &buffers) const;

    // ---- Transform feedback ------------------------------------------------------------

    void drawAtomsForTransformFeedbackWithGraphicsEngine(TQPassContext &engine);
    void drawAtomLabelsForTransformFeedbackWithGraphicsEngine(TQPassContext &engine);
    GLuint transformFeedbackObject() const { return m_transformFeedbackObject; }
    GLuint transformFeedbackVAO() const { return m_transformFeedbackVAO; }
    GLuint labelTransformFeedbackObject() const { return m_labelTransformFeedbackObject; }
    GLuint labelTransformFeedbackVAO() const { return m_labelTransformFeedbackVAO; }

    // ---- Scene manager -------------------------------------------------------------------

    void drawForTransformFeedbackWithGraphicsEngine(TQPassContext &engine) override;
    void drawOpaqueWithGraphicsEngine(TQPassContext &engine) override;
    void drawTransparentLayer_withGraphicsEngine(int layer, TQPassContext &engine) override;
    void releaseStructure(const TQStructure &structure) override;
    void teardown() override;
    bool hasItemsToRedraw() const override { return haveAtomsToDraw(); }
    bool hasTranslucentContent() const override;
    // Every pass of the call; the frame's plot specs say which pass it is.
    void drawWithGraphicsEngine(TQPassContext &engine);

    // ---- Draw dispatch, sphere, pie-chart, elbow-joint and vector passes --------

    // The 3.2 ordering, once per frame (in the opaque call): holders whose
    // records were built since are sorted and cut into draw batches, and
    // labels placed automatically are placed.
    void sortFor320Profile();
    // Only the holders built since; the peel layers' share of the ordering.
    void orderRecordsAwaitingOrder();
    // Draws the single-colour atoms and, in the transparent call, the
    // pie-chart atoms, as sphere impostors of their styles.
    void drawAtoms410WithGraphicsEngine(TQPassContext &engine);
    void drawAtoms320WithGraphicsEngine(TQPassContext &engine);
    void drawElbowJointsWithGraphicsEngine(TQPassContext &engine);
    void drawAtomVectorsWithGraphicsEngine(TQPassContext &engine);
    // Points locations 8 to 15 at the holder's eight slice buffers from
    // record `offset` on.
    void bufferColorsForShader_withOffset_buffers(GLuint program, int offset,
                                                  const TQGraphicsMultiColoredAtomBuffers &buffers) const;

    // ---- Ellipsoid passes: bodies, principal axes, equators, outlines -----------

    // The bodies of the call's ellipsoid batches, each style with its program.
    void drawEllipsoids410WithGraphicsEngine(TQPassContext &engine);
    void drawEllipsoids320WithGraphicsEngine(TQPassContext &engine);
    // The principal axes, in the transparent calls only, on either path.
    void drawEllipsoidAxesWithGraphicsEngine(TQPassContext &engine);
    void drawEllipsoidEquators410WithGraphicsEngine(TQPassContext &engine);
    void drawEllipsoidEquators320WithGraphicsEngine(TQPassContext &engine);
    void drawEllipsoidOutlines410WithGraphicsEngine(TQPassContext &engine);
    void drawEllipsoidOutlines320WithGraphicsEngine(TQPassContext &engine);

    std::shared_ptr<TQGraphicsSphere> spherePrefab() const { return m_spherePrefab; }
    std::shared_ptr<TQGraphicsVector> vectorPrefab() const { return m_vectorPrefab; }
    bool use320Profile() const { return m_use320Profile; }
    // Leaves hidden spheres out of the opaque sphere draws.
    TQAtomOcclusionCulling &atomOcclusion() { return m_atomOcclusion; }

    // ---- Atom labels: glyph atlas, records and passes --------------------------------

    // The fixed label direction of a label position 1..9 (a 3 x 3 grid);
    // (0, 0) for any other number.
    static std::array<float, 2> positionVectorForAtomLabelPosition(int position);
    // A copy of the path whose trailing open subpath is closed.
    static QPainterPath quartzPathFromNSPath(const QPainterPath &path);
    // The label records of the atoms, GL-free: record k from atom k, its
    // label rectangle from the images (all zero without one). Radii and
    // settings are clamped so that every field is finite.
    static void writeLabelRecords(std::span<const std::shared_ptr<TQAtom>> atoms, TQStructure &structure,
                                  const LabelImages &images, std::span<AtomLabelInstanceRec> records);
    // The distance a label keeps from its atom's centre in the direction,
    // by the structure's model type.
    static float labelClearanceForAtom_inStructure_direction_automatic(const TQAtom &atom, const TQStructure &structure,
                                                                      std::array<float, 2> direction, bool automatic);
    // Every layer of the transparent pass: the labels of all visible structures.
    void drawAtomLabelsWithGraphicsEngine(TQPassContext &engine);
    void drawAtomLabels410WithGraphicsEngine(TQPassContext &engine);
    void drawAtomLabels320WithGraphicsEngine(TQPassContext &engine);

    // ---- Automatic label placement ------------------------------------------------------

    // Rewrites each record's direction (and the atom's remembered bearing)
    // from the screen directions of the atom's visible bonded neighbours.
    // False, touching nothing, when the holder has fewer records than cards.
    bool autoPositionLabels_withStructure_buffers(const LabelCards &cards, TQStructure *structure,
                                                  TQGraphicsAtomLabelBuffers &buffers);
    // The same on records in memory, GL-free.
    static bool placeLabels_inStructure_records(const LabelCards &cards, TQStructure *structure,
                                                std::span<AtomLabelInstanceRec> records);
    // The radius of records of polyhedron-carrying atoms becomes the depth
    // to their frontmost neighbour (unchanged for an atom without neighbours).
    void updateDepthRadiusForPolyhedralLabels_withStructure_buffers(const LabelCards &cards, TQStructure &structure,
                                                                    TQGraphicsAtomLabelBuffers &buffers);
    static void updateDepthRadiusForPolyhedralLabels_withStructure_records(const LabelCards &cards,
                                                                           TQStructure &structure,
                                                                           std::span<AtomLabelInstanceRec> records);
    static float GetVectorBearing_xoB(std::array<float, 2> from, std::array<float, 2> to);
    static bool GetMaxFreeSector_startAngle_endAngle(const std::uint8_t *ring, std::int16_t *start,
                                                     std::int16_t *end);
    static bool GetSectorForBearing_bearing_sectorStart_sectorEnd(const std::uint8_t *ring, int bearing,
                                                                  std::int16_t *start, std::int16_t *end);
    static bool BearingLiesInSector_sectorStart_sectorEnd(int bearing, int start, int end);
    static void BringBearingIntoRange(std::int16_t *bearing);
    static float radiusForEllipsoidWithAxes_inDirection(const MatrixRec &axes, VectorRec direction);
    static float GetBoundaryEllipseRadiusForAxes_uvw(const MatrixRec &axes, VectorRec uvw);

private:
    // The queue of the structure's atom cards, sized for its atoms when new.
    AtomCards &atomQueueOf(TQStructure &structure);
    void forgetAtomQueue();

    // Draw lists and change detection
    StructureMap<AtomCards> m_atomsToDrawForStructures;
    // A structure queues its atoms one after another: its queue is looked up
    // once for the run (map entries stay put until erased). The key tells
    // whether the structure is still the one the queue was found for.
    const TQStructure *m_atomQueueStructure = nullptr;
    std::weak_ptr<TQStructure> m_atomQueueKey;
    AtomCards *m_atomQueue = nullptr;
    StructureMap<AtomCards> m_currentAtomsForStructures;
    StructureMap<double> m_sphereTranslucencyForStructures;
    StructureMap<std::shared_ptr<TQGraphicsAtomBuffers>> m_singleColorAtomBuffersForStructures;
    std::vector<std::shared_ptr<TQGraphicsAtomBuffers>> m_allSingleColorAtomBuffers;
    StructureMap<std::shared_ptr<TQGraphicsMultiColoredAtomBuffers>> m_multiColorAtomBuffersForStructures;
    std::vector<std::shared_ptr<TQGraphicsMultiColoredAtomBuffers>> m_allMultiColorAtomBuffers;
    StructureMap<EllipsoidCards> m_ellipsoidsToDrawForStructures;
    StructureMap<EllipsoidCards> m_currentEllipsoidsForStructures;
    StructureMap<std::shared_ptr<TQGraphicsAtomBuffers>> m_ellipsoidBuffersForStructures;
    std::vector<std::shared_ptr<TQGraphicsAtomBuffers>> m_allEllipsoidBuffers;
    StructureMap<LabelCards> m_labelsToDrawForStructures;
    StructureMap<LabelCards> m_currentLabelsForStructures;
    StructureMap<std::shared_ptr<TQGraphicsAtomLabelBuffers>> m_labelBuffersForStructures;
    std::vector<std::shared_ptr<TQGraphicsAtomLabelBuffers>> m_allLabelBuffers;
    StructureMap<std::shared_ptr<TQGraphicsLabelFontCard>> m_fontCardsForStructures;
    StructureMap<LabelImages> m_siteLabelData;
    StructureMap<VectorCards> m_vectorsToDrawForStructures;
    StructureMap<VectorCards> m_currentVectorsForStructures;
    StructureMap<std::shared_ptr<TQGraphicsVectorBuffers>> m_vectorBuffersForStructures;
    std::vector<std::shared_ptr<TQGraphicsVectorBuffers>> m_allVectorBuffers;
    StructureMap<ElbowJoints> m_elbowsToDrawForStructures;
    StructureMap<ElbowJointList> m_currentElbowsForStructures;
    StructureMap<ElbowPair> m_elbowBuffersForStructures;
    std::vector<ElbowPair> m_allElbowBuffers;

    // Style tables
    StyleTable m_atomShaders;
    StyleTable m_ellipsoidShaders;

    // Lifecycle
    std::shared_ptr<TQGraphicsSphere> m_spherePrefab;
    std::shared_ptr<TQGraphicsVector> m_vectorPrefab;
    GLuint m_transformFeedbackObject = 0;
    GLuint m_transformFeedbackVAO = 0;
    GLuint m_labelTransformFeedbackObject = 0;
    GLuint m_labelTransformFeedbackVAO = 0;
    bool m_use320Profile = false;
    TQAtomOcclusionCulling m_atomOcclusion;
};
