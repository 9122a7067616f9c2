#pragma once

#include <epoxy/gl.h>

#include "render/engine/TQGraphicsObject.h"
#include "render/engine/TQPassUniforms.h"

#include <cstddef>
#include <span>
#include <vector>

struct TQGraphicsPrefabMesh;

// Draws many copies of one small mesh, each placed by a fixed-size record of
// a buffer, as plain indexed draws whose vertex stage reads its own record
// ("pulls" it) instead of one instanced draw. A software renderer runs an
// instanced draw as one vertex-pipeline pass per instance on the thread that
// calls GL; a plain draw goes through that pipeline in passes of thousands of
// vertices.
//
// GL names it owns, made through its creator engine and handed back with it:
//  - a vertex array with no attribute enabled and the chunk indexes bound;
//  - the chunk index buffer: the mesh's indexes repeated for
//    kRecordsPerChunk records, those of record k raised by k times the mesh's
//    vertex count, so that vertex v of a draw is corner v % n of record v / n
//    (n the mesh's vertex count). It is the same for every draw, so no index
//    buffer grows with the records drawn;
//  - a buffer texture (GL_R32UI, one 32-bit word of the records a texel)
//    viewing the records being drawn, bound to GL_TEXTURE_BUFFER on
//    kRecordTextureUnit, which no other program of the scene passes samples.
//
// Program side: "pulledRecords" (usamplerBuffer) on that unit,
// "pulledWordBase" (int) the word of the record buffer at the texture's first
// texel, and "pulledCorners" (vec3 array) the mesh's vertex positions. Each
// chunk is drawn with glDrawElementsBaseVertex at base vertex (first record
// of the chunk) x n, so gl_VertexID / n is the record's index in its buffer
// and word w of the record is at texel index x words + w - pulledWordBase.
// Where the GL has texture buffer ranges each chunk views only its own
// records, so no view reaches the GL's texel limit (2^27 texels is common:
// the 42 words of some 3.2 million bond records); elsewhere the view is
// the buffer from its start, and records beyond the limit cannot be drawn
// this way (canDrawRecordsBelow answers false; the caller draws them
// instanced).
// The view is taken off the buffer when the draws end (finish), so a record
// store its owner deletes is not kept alive by it.
class TQPulledRecordDraw : public TQGraphicsObject
{
public:
    static constexpr int kRecordTextureUnit = 5;
    static constexpr GLuint kRecordsPerChunk = 65536;
    static_assert(kRecordTextureUnit != TQPassUniforms::kBackgroundTextureUnit &&
                      kRecordTextureUnit != TQPassUniforms::kDepthMinimaTextureUnit,
                  "the records' unit is one the passes leave free");

    // One glDrawElementsBaseVertex of a run, and the part of the record
    // buffer its texture views.
    struct Chunk {
        GLuint firstRecord = 0;
        GLuint records = 0;
        std::size_t viewOffset = 0; // bytes; a multiple of the GL's alignment
        std::size_t viewSize = 0;   // bytes

        bool operator==(const Chunk &) const = default;
    };

    // What the GL allows a buffer texture (GL-free planning takes these).
    struct Limits {
        bool ranges = false;         // glTexBufferRange exists
        std::size_t alignment = 256; // of a range's offset, bytes
        std::size_t maxTexels = 0;
    };

    TQPulledRecordDraw() = default;
    ~TQPulledRecordDraw() override;

    // Records of recordBytes (a multiple of 4) placing copies of the mesh,
    // drawn as indexed triangles. Makes its names in the current context,
    // through its creator (the engine active now when it has none).
    void initWithMesh_recordBytes(const TQGraphicsPrefabMesh &mesh, std::size_t recordBytes);

    // The chunks that draw count records from first, chunkRecords at most
    // each; none when a view of them would pass the limits.
    static std::vector<Chunk> chunksForRun(GLuint first, GLuint count, std::size_t recordBytes, GLuint chunkRecords,
                                           const Limits &limits);
    // The chunk index list: the mesh's indexes for records 0 to records - 1.
    static std::vector<GLuint> chunkIndices(std::span<const GLuint> meshIndices, GLuint meshVertices, GLuint records);

    // Whether the records of a program are pulled at all: true unless a test
    // has asked for instanced draws throughout.
    static bool enabled();
    static void setEnabled(bool enabled);

    // Whether every run of records below endRecord can be drawn pulled.
    bool canDrawRecordsBelow(GLuint endRecord) const;

    // Sets the program's record uniforms (it is current) and binds the
    // texture; then draws count records from first of the buffer. False,
    // drawing nothing, when those records cannot be viewed.
    bool drawRecords(GLuint program, GLuint buffer, GLuint first, GLuint count);
    // Takes the view off the buffer drawn from and unbinds the vertex array.
    void finish();

    std::size_t recordBytes() const { return m_recordBytes; }

private:
    void setProgramUniforms(GLuint program) const;
    void viewRecords(GLuint buffer, const Chunk &chunk) const;

    std::vector<float> m_corners;
    std::size_t m_recordBytes = 0;
    GLuint m_meshVertices = 0;
    GLuint m_meshIndexCount = 0;
    Limits m_limits;
    GLuint m_vertexArray = 0;
    GLuint m_indexBuffer = 0;
    GLuint m_texture = 0;
};
