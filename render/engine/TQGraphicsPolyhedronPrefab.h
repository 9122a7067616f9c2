#pragma once

#include "foundation/ValueRecords.h"
#include "render/engine/TQGraphicsObject.h"
#include "render/engine/TQGraphicsPolyhedronPrefabArrays.h"
#include "structure/PolyhedronFaces.h"

#include <cstdint>
#include <memory>
#include <vector>

class TQGraphicsEdgeBuffers;
class TQPassContext;
class TQGraphicsPolyFaceBuffers;
class TQPolyhedron;
class TQStructure;

using TQPolyhedronList = std::vector<std::shared_ptr<TQPolyhedron>>;

// The GPU geometry of the polyhedra of one style in one structure: their faces
// as triangle fans around each face's centre, with flat and smoothed normals,
// the face vertices and face offsets also as buffer textures the programs can
// index, and their edges as line pairs. Positions stay fractional; the
// programs place them with the structure's orientation matrix.
//
// Buffering first builds the arrays on the CPU, with no GL needed, and then
// uploads them. Faces of fewer than three atoms and polyhedra with a
// non-finite coordinate or colour are left out, with a log line, rather than
// read out of range.
class TQGraphicsPolyhedronPrefab : public TQGraphicsObject
{
public:
    TQGraphicsPolyhedronPrefab() = default;
    ~TQGraphicsPolyhedronPrefab() override;

    // The style it draws, convex, the active engine as creator; no GL names yet.
    void initWithStyle(int style);
    static std::shared_ptr<TQGraphicsPolyhedronPrefab> createWithStyle(int style);

    // Builds and uploads the faces of the visible polyhedra and the edges of
    // all of them. GL thread, context current; leaves no vertex array bound.
    void bufferPolyhedra_fromStructure(const TQPolyhedronList &polyhedra,
                                       const std::shared_ptr<TQStructure> &structure);

    // The CPU half of buffering: fills faceArrays() and edgeArrays().
    void buildGeometryForPolyhedra_fromStructure(const TQPolyhedronList &polyhedra,
                                                 const std::shared_ptr<TQStructure> &structure);
    // The GL half: uploads the arrays (making the holders and textures when
    // needed), sets the counts and drops the arrays.
    void uploadGeometry();

    // Append one polyhedron's faces to the face arrays; the matrix turns
    // fractional into Cartesian coordinates for the normals.
    void bufferConvexPolyhedron_inStructure_withOrientationMatrix(const TQPolyhedron &polyhedron,
                                                                  const TQStructure &structure,
                                                                  const MatrixRec &matrix);
    void bufferConcavePolyhedron_inStructure_withOrientationMatrix(const TQPolyhedron &polyhedron,
                                                                   const TQStructure &structure,
                                                                   const MatrixRec &matrix);
    // Collects the two edge sets of every polyhedron (concurrently, one task
    // per polyhedron) into the edge arrays.
    void processEdgesForPolyhedra_inStructure_withOrientationMatrix(const TQPolyhedronList &polyhedra,
                                                                    const TQStructure &structure,
                                                                    const MatrixRec &matrix);

    // Edge groups, one per face, each face's loop closed; faces of fewer than
    // three atoms have none.
    static TQEdgeGroupList allEdgesForPolyhedron(const TQPolyhedron &polyhedron);
    // The same over the convex faces, or over all faces when there are none.
    static TQEdgeGroupList convexEdgesForPolyhedron(const TQPolyhedron &polyhedron);
    // The loop edges of every face of every concave group, in one list.
    static TQEdgeList concaveEdgesForPolyhedron(const TQPolyhedron &polyhedron);
    // The concave regions' boundary edges, in one list.
    static TQEdgeList smoothConcaveEdgesForPolyhedron(const TQPolyhedron &polyhedron);

    // Faces (lineMode false) or edges (lineMode true) with the program that is
    // in use; the number of triangles drawn. Faces draw only in the pass that
    // matches the style's translucency; styles below 2 draw nothing.
    int drawWithShader_drawTransparent_curvedFaces_lineMode_graphicsEngine(GLuint program, bool drawTransparent,
                                                                           bool curvedFaces, bool lineMode,
                                                                           TQPassContext &engine);
    // The edges: with curved faces only the first edge set.
    void drawLinesWithShader_curvedFaces(GLuint program, bool curvedFaces);

    // Logs every pending GL error.
    static void checkGLError();

    // Hands both holders' names back.
    void clear();

    const TQPolyFaceArrays &faceArrays() const { return m_faceArrays; }
    const TQPolyEdgeArrays &edgeArrays() const { return m_edgeArrays; }

    std::shared_ptr<TQGraphicsPolyFaceBuffers> faceBuffers() const { return m_faceBuffers; }
    std::shared_ptr<TQGraphicsEdgeBuffers> edgeBuffers() const { return m_edgeBuffers; }
    std::uint32_t numberOfElements() const { return m_numberOfElements; }
    std::uint32_t numberOfVertices() const { return m_numberOfVertices; }
    GLuint vertexBufferTexture() const { return m_vertexBufferTexture; }
    GLuint offsetBufferTexture() const { return m_offsetBufferTexture; }
    std::shared_ptr<TQStructure> structure() const { return m_structure.lock(); }
    void setStructure(const std::shared_ptr<TQStructure> &structure) { m_structure = structure; }
    int polyStyle() const { return m_polyStyle; }
    void setPolyStyle(int style) { m_polyStyle = style; }
    bool convex() const { return m_convex; }
    void setConvex(bool convex) { m_convex = convex; }

private:
    void uploadFaces();
    void attachFaceTextures();
    void uploadEdges();
    int drawFaces(GLuint program, bool curvedFaces, TQPassContext &engine);

    std::shared_ptr<TQGraphicsPolyFaceBuffers> m_faceBuffers;
    std::shared_ptr<TQGraphicsEdgeBuffers> m_edgeBuffers;
    std::uint32_t m_numberOfElements = 0;
    std::uint32_t m_numberOfVertices = 0;
    GLuint m_vertexBufferTexture = 0;
    GLuint m_offsetBufferTexture = 0;
    TQPolyFaceArrays m_faceArrays;
    TQPolyEdgeArrays m_edgeArrays;
    bool m_convex = false;
    int m_polyStyle = 0;
    std::weak_ptr<TQStructure> m_structure;
};
