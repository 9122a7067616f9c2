#pragma once

#include "foundation/ValueRecords.h"
#include "model/TQAtom.h"
#include "foundation/TQAtomicProperty.h"
#include "model/TQRedBlueStereo.h"
#include "model/TQSelection.h"
#include "model/TQSharedRecordProperty.h"
#include "platform/TQCodingClass.h"
#include "platform/TQCodingObject.h"
#include "structure/PolyhedronAppearance.h"
#include "structure/PolyhedronFaces.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

// A coordination polyhedron: a closed surface of faces round a host atom
// (held weakly; it may be absent). Each face is a loop of vertex atoms; the
// vertex and edge lists are derived from the faces. The polyhedron carries its
// own style, frame style and width, translucency, colour and material, and,
// when it was built with concave regions, the groups of faces that form them.
//
// Polyhedra are made on the document reader's worker threads and built from
// vertex sets on the bond search's, one polyhedron per thread: the class-wide
// defaults are read once under a guard, every property is read and written
// whole, and the class operations keep no state.
//
// All geometry is on the atoms' orthoCoordinates (angstroms, view frame).
class TQPreviewImageSource;

class TQPolyhedron : public TQCodingObject, public TQSelection, public TQRedBlueStereo
{
public:
    TQ_CODING_CLASS(TQPolyhedron)

    // Settings keys.
    static const QString polyFrameStyleKey; // "PolyFrameStyle"
    static const QString polyFrameWidthKey; // "PolyFrameWidth"
    static const QString polyReflectivityKey; // "PolyReflectivity"
    static const QString polyTranslucencyKey; // "PolyTranslucency"

    // Root initialiser: no host, no faces, everything zero.
    TQPolyhedron() = default;

    // ---- Class-wide defaults -----------------------------------------------

    // "PolyStyle" 15, "PolyFrameStyle" 2, "PolyFrameWidth" 1.0,
    // "PolyTranslucency" 0.75.
    static QVariantMap factoryDefaults();
    // Reads those keys and the material under "PolyReflectivity" into the
    // class-wide values. Sent once at start-up; later changes of the defaults
    // reach new polyhedra in the next run.
    static void loadDefaults();
    static int32_t defaultStyle();
    static int32_t defaultFrameStyle();
    static double defaultFrameWidth();
    static double defaultTranslucency();
    static ReflectivityRec defaultReflectivity();

    // ---- Styles ---------------------------------------------------------------

    // The replacement of an obsolete style (3, 4, 5, 6, 11 become 8, 9, 10, 7,
    // 12); any other value unchanged.
    static int32_t validatePolyStyle(int32_t style);
    static QString descriptionForStyle(int32_t style);
    // Drawn with faces and frame: 8, 9, 10, 13, 14, 15.
    static bool isSolidStyle(int32_t style);
    static bool isTranslucentStyle(int32_t style);
    static bool isBallOrStickStyle(int32_t style);
    // The engine's picture of the polyhedron style the atom (or site) carries,
    // or the blank style picture for polyhedron style 1 or no atom. A null
    // image without an engine.
    static QImage previewForAtom_reflectivity_size_useEllipsoid_frameStyle_graphicsEngine(
        const TQAtomDescriptor *atom, ReflectivityRec reflectivity, QSizeF size, bool useEllipsoid, int32_t frameStyle,
        TQPreviewImageSource *graphicsEngine);

    // ---- Creation and copying ---------------------------------------------------

    // Keeps the face list itself; colour from the host (zero without one);
    // vertices and edges derived; class-wide defaults applied.
    void initWithHostAtom_faces(const std::shared_ptr<TQAtom> &host, TQFaceListRef faces);
    // The same host, face list, styles, colour and material; the concave
    // groups are not carried over. A null polyhedron gives an empty one.
    void initWithPolyhedron(const TQPolyhedron *polyhedron);
    // Style, frame style and width, translucency and material from the
    // class-wide values (read first if need be); the colour is not touched.
    void applyDefaults();

    static std::shared_ptr<TQPolyhedron> createWithHostAtom_faces(const std::shared_ptr<TQAtom> &host,
                                                                  TQFaceListRef faces);
    static std::shared_ptr<TQPolyhedron> createWithPolyhedron(const TQPolyhedron *polyhedron);
    std::shared_ptr<TQPolyhedron> copyWithZone() const;

    // Re-points host and faces at the copies of the map (a copied structure's
    // atoms). False, with the faces unchanged, when the host or a face atom has
    // no entry; the host is replaced (or cleared) either way.
    bool updateAtomReferencesWithMapTable(const TQAtomMapTable &map);
    void validateStyle();

    // ---- Construction from a vertex set (the bond search's polyhedra) ---------

    // A host and its colour, defaults applied, no faces yet.
    void initEmptyWithHostAtom(const std::shared_ptr<TQAtom> &host);
    // The hull of the vertices about the host; false when it cannot be built.
    bool initWithHostAtom_vertices_concavity_tolerance(const std::shared_ptr<TQAtom> &host,
                                                       const TQAtomList &vertices, bool concavity,
                                                       double tolerance);
    // The hull of the vertices about the origin, no host, grey.
    bool initWithVertices_concavity_tolerance(const TQAtomList &vertices, bool concavity, double tolerance);

    static std::shared_ptr<TQPolyhedron> createEmptyWithHostAtom(const std::shared_ptr<TQAtom> &host);
    // Null when the hull cannot be built.
    static std::shared_ptr<TQPolyhedron> createWithHostAtom_vertices_concavity_tolerance(
        const std::shared_ptr<TQAtom> &host, const TQAtomList &vertices, bool concavity, double tolerance);
    static std::shared_ptr<TQPolyhedron> createWithVertices_concavity_tolerance(const TQAtomList &vertices,
                                                                               bool concavity, double tolerance);

    // Builds the faces from the vertices about the host (the origin without
    // one): inner vertices dropped, hull faces, concave groups when asked for
    // (tolerance in angstroms: how far a face's atoms may leave its plane).
    // Safe to run for different polyhedra on several threads at once.
    bool generateFacesWithVertices_concavity_tolerance(const TQAtomList &vertices, bool concavity,
                                                       double tolerance);
    bool calculateFacesWithExternalVertices_concavity_tolerance(const TQAtomList &externalVertices, bool concavity,
                                                                double tolerance);
    // The hull faces with the faces bridging each concave region replaced by
    // the region's inner faces; stores convexFaces, concaveFaceGroups and
    // concaveFaceEdges. Empty when no concave region can be made.
    TQFaceList concaveFacesForVertexAtoms_externalFaces_tolerance(const TQAtomList &vertices,
                                                                  const TQFaceList &hullFaces, double tolerance);

    // The vertices not strictly inside the shell that farther vertices span
    // with the centre, farthest from the vertices' centroid first; empty for
    // fewer than 3 vertices or a vertex without finite coordinates.
    static TQAtomList externalVerticesForInputVertices_centrePoint(const TQAtomList &vertices, VectorRec centre);
    // The convex hull as planar faces of any size, falling back to triangles
    // when the planar faces do not close; atoms closer than 0.1 A to an
    // earlier one merge into it. Empty when no closed hull can be made.
    static TQFaceList externalFacesForVertexAtoms_tolerance(const TQAtomList &vertices, double tolerance);
    // The convex hull as triangles; empty when no closed hull can be made.
    static TQFaceList externalTrianglesForUniqueVertexAtoms(const TQAtomList &vertices);
    // The hull face through points a < b < c: their indices with those of
    // every further point in its plane; null when the plane is not a hull
    // face or the face is found from an earlier triple.
    static std::unique_ptr<FaceIndicesRec> generateExternalFaceWithVertex1_vertex2_vertex3_searchData_tolerance(
        int64_t a, int64_t b, int64_t c, const PolyhedronSearchDataRec *searchData, double tolerance);
    // Whether no point lies beyond the plane of a, b, c (0.001 A slack).
    static bool generateExternalTriangularFaceWithVertex1_vertex2_vertex3_searchData(
        int64_t a, int64_t b, int64_t c, const PolyhedronSearchDataRec *searchData);

    // ---- Face geometry (class operations) -----------------------------------

    // (a0,a1), (a1,a2), ..., (an-1,a0); repeats kept.
    static TQEdgeList edgeArrayForFace(const TQPolyhedronFace &face);
    static bool findEdge_inFace(const TQPolyhedronEdge &edge, const TQPolyhedronFace &face);
    static bool isFace_identicalToFace(const TQPolyhedronFace &a, const TQPolyhedronFace &b);
    static bool foundThreeAtomsSharedBetweenFace_andFace(const TQPolyhedronFace &a, const TQPolyhedronFace &b);
    // A's atoms followed by those of B not yet present.
    static TQPolyhedronFace mergeFace_withFace(const TQPolyhedronFace &a, const TQPolyhedronFace &b);
    // Empty for a missing or empty list.
    static TQPolyhedronFace faceWithIndices_atoms(const FaceIndicesRec *indices, const TQAtomList &atoms);
    static void disposeFaceIndices(std::unique_ptr<FaceIndicesRec> indices);
    // Edges of each face that no other face has; empty for a closed surface.
    static TQEdgeList unsharedEdgesForFaces(const TQFaceList &faces);
    // The open edges of a face cluster chained into loops: each edge starts
    // where the one before it ends, and where the boundary has several loops
    // (or branches) a new loop starts with the next unchained edge. Every open
    // edge appears once; empty when there is none.
    static TQEdgeList unsharedEdgesForFaceCluster(const TQFaceList &faces);
    static QString descriptionForFace(const TQPolyhedronFace &face);
    static QString descriptionForEdge(const TQPolyhedronEdge &edge);

    static double areaForFace(const TQPolyhedronFace &face);
    // The edge lengths summed and divided by 3: asked only of triangles.
    static double averageEdgeLengthForFace(const TQPolyhedronFace &face);
    // (a - p).n; with a unit normal, how far p lies below the plane.
    static double distanceFromPoint_toPlaneContainingPoint_withNormal(VectorRec point, VectorRec planePoint,
                                                                      VectorRec normal);
    // The unit normal of the first two atoms with the first further atom not
    // on their line; false (normal untouched) when there is none.
    static bool calculateNormal_forFace(VectorRec *normal, const TQPolyhedronFace &face);
    // As above, turned to point away from the centroid; true when it already did.
    static bool calculateNormal_forFace_polyCentroid(VectorRec *normal, const TQPolyhedronFace &face,
                                                     VectorRec polyCentroid);
    // The normals of the faces (T0 T1 T2), (T0 T1 T3), (T0 T2 T3), (T1 T2 T3),
    // each turned away from the tetrahedron's centre.
    static TetrahedronRec generateFaceNormals_forTetrahedralVertices(const TetrahedronRec &vertices);

    // Null for no atoms.
    static std::unique_ptr<PolyhedronSearchDataRec> createSearchDataWithVertexAtoms(const TQAtomList &atoms);
    static void discardSearchData(std::unique_ptr<PolyhedronSearchDataRec> searchData);
    // Every atom within the tolerance of the least-squares plane (fewer than
    // 4 atoms always are).
    static bool verticesAreCoplanar_withinTolerance(const TQAtomList &atoms, double tolerance);
    // Reorders a face of 4 or more atoms into a loop round its centre,
    // counter-clockwise about its normal, the first atom staying first.
    static void sortVerticesForFace(TQPolyhedronFace &face);
    // Whether two faces share three atoms or have crossing edges.
    static bool findOverlapBetweenFace_andFace(const TQPolyhedronFace &a, const TQPolyhedronFace &b);

    // ---- Derived lists --------------------------------------------------------

    // The mean orthoCoordinates of the atoms; the origin for none.
    static VectorRec centroidForVertexAtoms(const TQAtomList &atoms);
    static VectorRec fracCentroidForVertexAtoms(const TQAtomList &atoms);
    // Each adjacent pair of every face loop once, in face order; null for no faces.
    static TQEdgeListRef edgeArrayWithFaces(const TQFaceListRef &faces);

    void calculateVerticesAndEdges();
    TQAtomListRef vertexArrayFromFaces() const;
    TQEdgeListRef edgeArrayFromFaces() const;
    TQAtomListRef vertexAtoms() const { return m_vertices.load(); }
    int64_t coordination() const;

    // ---- Geometry and statistics ----------------------------------------------

    VectorRec fracCentroid() const;
    // In cubic angstroms: pyramids from the centroid to each face; 0 for fewer
    // than 4 faces or a face of fewer than 3 atoms.
    double volume() const;
    // Vertex count of the faces ("%ld") to how many faces have it.
    QMap<QString, qint64> countsOfFacesByVertices() const;
    // "8 x 3-vertex faces", "4 x 3-vertex faces, 1 x 4-vertex face".
    QString faceSummaryAsString() const;
    // "[3<super>8</super>]".
    QString faceSummaryAsTaggedString() const;
    bool isConcave() const
    {
        return m_concavity.read([](const PolyhedronConcavity &concavity) { return concavity.faceGroups != nullptr; });
    }
    bool hasFrame() const { return isSolidStyle(style()); }
    bool hasValidAtoms() const;

    // ---- Visibility -----------------------------------------------------------

    bool visible() const;
    bool allAtomsVisible() const;
    // Faces whose centre lies nearer the viewer than the polyhedron's.
    TQFaceList visibleFaces() const;
    TQFaceList hiddenFaces() const;
    TQAtomList visibleVertices() const;
    // The screen outline, ordered by angle; nothing when an atom it needs
    // has no point in the map.
    std::optional<QList<QPointF>> polygonForScreenPoints(const TQAtomScreenPointMap &screenPoints) const;

    // ---- Selection --------------------------------------------------------------

    bool selected() const;
    void setSelected(bool selected);
    // Selects the host and every vertex atom.
    void select();
    // Deselects the host only; the vertex atoms keep their selection.
    void deselect();

    double zOrthoCoordinate() const override;
    VectorRec centroid() const override;
    int compareByZDescending(const TQSelection *other) const override;
    // Solid styles: inside a face (any face); styles 0 and 1: never; the rest:
    // the host atom's own hit test.
    bool containsPoint(double x, double y) const override;
    bool frameContainsPoint(double x, double y) const;

    int compareByZ(const TQPolyhedron *other) const;
    int compareByHostAtom(const TQPolyhedron *other) const;

    // ---- Red/blue stereo --------------------------------------------------------

    void optimizeForRedBlueStereo(bool greyscale) override;
    void restoreFromRedBlueStereo() override;

    QString description() const;

    // ---- Accessors --------------------------------------------------------------

    std::shared_ptr<TQAtom> hostAtom() const { return m_hostAtom.load().lock(); }
    void setHostAtom(const std::shared_ptr<TQAtom> &host) { m_hostAtom.store(host); }
    // Stores the list as it is; the vertex and edge lists are not rebuilt.
    TQFaceListRef faces() const { return m_faces.load(); }
    void setFaces(TQFaceListRef faces) { m_faces.store(std::move(faces)); }
    int32_t style() const { return m_appearance.get(&PolyhedronAppearance::style); }
    void setStyle(int32_t style) { m_appearance.set(&PolyhedronAppearance::style, style); }
    int32_t frameStyle() const { return m_appearance.get(&PolyhedronAppearance::frameStyle); }
    void setFrameStyle(int32_t style) { m_appearance.set(&PolyhedronAppearance::frameStyle, style); }
    double frameWidth() const { return m_appearance.get(&PolyhedronAppearance::frameWidth); }
    void setFrameWidth(double width) { m_appearance.set(&PolyhedronAppearance::frameWidth, width); }
    double translucency() const { return m_appearance.get(&PolyhedronAppearance::translucency); }
    void setTranslucency(double translucency) { m_appearance.set(&PolyhedronAppearance::translucency, translucency); }
    ColorRec color() const { return m_appearance.get(&PolyhedronAppearance::color); }
    void setColor(ColorRec color) { m_appearance.set(&PolyhedronAppearance::color, color); }
    ReflectivityRec reflectivity() const { return m_appearance.get(&PolyhedronAppearance::reflectivity); }
    void setReflectivity(ReflectivityRec reflectivity)
    {
        m_appearance.set(&PolyhedronAppearance::reflectivity, reflectivity);
    }
    // The shown values whole, set at once so that polyhedra shown alike share
    // them (a document's reader sets each polyhedron's so).
    PolyhedronAppearance appearance() const { return m_appearance.value(); }
    void setAppearance(const PolyhedronAppearance &appearance) { m_appearance.setValue(appearance); }
    TQFaceGroupListRef concaveFaceGroups() const { return m_concavity.get(&PolyhedronConcavity::faceGroups); }
    void setConcaveFaceGroups(TQFaceGroupListRef groups)
    {
        m_concavity.set(&PolyhedronConcavity::faceGroups, std::move(groups));
    }
    TQFaceListRef convexFaces() const { return m_concavity.get(&PolyhedronConcavity::convexFaces); }
    void setConvexFaces(TQFaceListRef faces) { m_concavity.set(&PolyhedronConcavity::convexFaces, std::move(faces)); }
    TQEdgeGroupListRef concaveFaceEdges() const { return m_concavity.get(&PolyhedronConcavity::faceEdges); }
    void setConcaveFaceEdges(TQEdgeGroupListRef edges)
    {
        m_concavity.set(&PolyhedronConcavity::faceEdges, std::move(edges));
    }
    TQEdgeListRef allEdges() const { return m_allEdges.load(); }
    void setAllEdges(TQEdgeListRef edges) { m_allEdges.store(std::move(edges)); }

    static bool supportsSecureCoding() { return true; }
    // The classes a polyhedron's archive holds, its atoms' included.
    static TQCodingClassList codingClasses();
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    void takeColorOfHost(const std::shared_ptr<TQAtom> &host);
    TQFaceList facesTurned(bool towardsViewer) const;

    TQAtomicProperty<TQAtomListRef> m_vertices;
    TQAtomicProperty<TQEdgeListRef> m_edges;
    TQAtomicProperty<std::weak_ptr<TQAtom>> m_hostAtom;
    TQAtomicProperty<TQFaceListRef> m_faces;
    // Most polyhedra are convex and hold no record here.
    TQSharedRecordProperty<PolyhedronConcavity> m_concavity;
    TQAtomicProperty<TQEdgeListRef> m_allEdges;
    // Styles, frame, colour and material, and the real colour while a
    // red/blue stereo frame is drawn (never archived or copied), shared with
    // the polyhedra that show alike.
    TQSharedRecordProperty<PolyhedronAppearance> m_appearance;
};
