/*
 * Builds the unit meshes for bonds once, files them by detail number and issues the draw calls for
 * them. init() reads the drawing path first, and that stored choice decides both which meshes
 * exist and how they are drawn later. A draw expects bindAtDetail() to have bound the same detail
 * and the program to be current, because the draw methods bind neither. Solid meshes are mostly
 * drawn in two parts, with "endCaps" telling the program which part is coming. Pulled strips are a
 * separate route with their own helper, made on first demand.
 */
#include "render/engine/TQGraphicsCylinder.h"

#include "platform/TQLog.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGraphicsCylinderGeometry.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsPrefab.h"
#include "render/engine/TQGraphicsPrefabMesh.h"
#include "render/engine/TQPulledRecordDraw.h"

#include <cstdint>

namespace {

// GL takes the start of an indexed draw as a byte offset into the bound element buffer, passed as
// a pointer: index 24 becomes 96.
const void *cylinderIndexOffset(GLuint indexCount)
{
    return reinterpret_cast<const void *>(uintptr_t(indexCount) * sizeof(GLuint));
}

void drawCylinderIndexes(GLenum mode, GLuint indexCount, GLuint firstIndex, GLuint instances)
{
    glDrawElementsInstanced(mode, GLsizei(indexCount), GL_UNSIGNED_INT, cylinderIndexOffset(firstIndex),
                            GLsizei(instances));
}

// Sets "endCaps" when the program has it; answers whether it does.
bool setEndCaps(GLuint shader, int value)
{
    // The value goes to the current program, while the location is looked up in shader, so the two
    // must be the same program.
    const GLint location = glGetUniformLocation(shader, "endCaps");
    if (location == -1)
        return false;
    glUniform1i(location, value);
    return true;
}

} // namespace

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// TQPulledRecordDraw type, which the header only declares.
TQGraphicsCylinder::TQGraphicsCylinder() = default;
TQGraphicsCylinder::~TQGraphicsCylinder() = default;

void TQGraphicsCylinder::init()
{
    TQGraphicsObject::init();
    // Drops whatever an earlier call built, so the set never mixes meshes of two drawing paths.
    m_prefabs.clear();
    m_pulledStrips.reset();
    // Must be read before the meshes are chosen below; the draw methods follow this stored copy
    // and do not ask again.
    m_use320Profile = TQDrawingPath::use320Profile();
    fileMesh(kLineDetail, TQGraphicsCylinderGeometry::lineMesh());
    fileMesh(kOutlineSidesDetail, TQGraphicsCylinderGeometry::outlineSidesMesh());
    fileMesh(kOutlineRingDetail, TQGraphicsCylinderGeometry::outlineCircleMesh());
    fileMesh(kViewFacingStripDetail, TQGraphicsCylinderGeometry::viewFacingStripMesh());
    if (m_use320Profile) {
        // Files seven cylinders, with 4, 6, 8, 10, 12, 14 and 16 sides. An odd count has no prefab
        // unless generateCylinderAtDetail() is called for it.
        for (unsigned sides = 4; sides <= 16; sides += 2)
            generateCylinderAtDetail(sides);
        fileMesh(kCapsuleDetail, TQGraphicsCylinderGeometry::capsuleMesh());
    } else {
        fileMesh(kPatchCylinderDetail, TQGraphicsCylinderGeometry::quadPatchCylinderMesh());
        fileMesh(kCapsuleDetail, TQGraphicsCylinderGeometry::trianglePatchCapsuleMesh());
    }
}

std::shared_ptr<TQGraphicsCylinder> TQGraphicsCylinder::create()
{
    auto cylinder = std::make_shared<TQGraphicsCylinder>();
    cylinder->init();
    return cylinder;
}

std::shared_ptr<TQGraphicsPrefab> TQGraphicsCylinder::prefabAtDetail(int detail) const
{
    const auto found = m_prefabs.find(detail);
    return found == m_prefabs.end() ? nullptr : found->second;
}

// The order matters: the creator has to be known before names are made, and the names must exist
// before the mesh is uploaded. Filing under a number already in use replaces that entry.
void TQGraphicsCylinder::fileMesh(int detail, const TQGraphicsPrefabMesh &mesh)
{
    auto prefab = std::make_shared<TQGraphicsPrefab>();
    prefab->init();
    // Names go through the engine this set was made under.
    if (!prefab->creator())
        prefab->setCreator(engineForNames());
    makePrefabNames(*prefab, !mesh.indices.empty());
    uploadPrefabMesh(*prefab, mesh);
    m_prefabs[detail] = prefab;
}

void TQGraphicsCylinder::generateCylinderAtDetail(unsigned sides)
{
    if (sides < 3)
        return;
    // The side count is itself the key; being at least 3, it cannot collide with the fixed
    // details, which are zero or negative.
    fileMesh(int(sides), TQGraphicsCylinderGeometry::cylinderMesh(int(sides)));
}

bool TQGraphicsCylinder::bindAtDetail(int detail) const
{
    const std::shared_ptr<TQGraphicsPrefab> prefab = prefabAtDetail(detail);
    if (!prefab)
        return false;
    // The vertex array goes first because the element buffer binding is part of its state; bound
    // earlier, the buffer would be attached to the previous vertex array.
    glBindVertexArray(prefab->vertexArray());
    glBindBuffer(GL_ARRAY_BUFFER, prefab->vertexBuffer());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, prefab->elementBuffer());
    return true;
}

void TQGraphicsCylinder::drawBodyThenCaps(GLuint shader, GLuint numberOfElements, GLuint count) const
{
    // Sides fill the first half of a closed cylinder's indexes, caps the second.
    const GLuint half = numberOfElements / 2;
    // A program without "endCaps" still gets both draws and just cannot tell them apart. With 192
    // indexes, the sides are 0 to 95 and the caps start at index 96, byte 384.
    const bool hasEndCaps = setEndCaps(shader, 0);
    drawCylinderIndexes(GL_TRIANGLES, half, 0, count);
    if (hasEndCaps)
        setEndCaps(shader, 1);
    drawCylinderIndexes(GL_TRIANGLES, half, half, count);
}

void TQGraphicsCylinder::drawInstancesAtDetail_Shader_instances(int detail, GLuint shader, GLuint count) const
{
    const std::shared_ptr<TQGraphicsPrefab> prefab = prefabAtDetail(detail);
    if (!prefab || shader == 0)
        return;
    const GLuint elements = prefab->numberOfElements();
    switch (detail) {
    case kLineDetail:
        drawCylinderIndexes(GL_POINTS, 1, 0, count);
        return;
    case kOutlineSidesDetail:
        glDrawArraysInstanced(GL_LINES, 0, 4, GLsizei(count));
        return;
    case kOutlineRingDetail:
        // In a strip with adjacency the first and last vertices serve only as neighbours, so n
        // vertices give n - 3 segments.
        glDrawArraysInstanced(GL_LINE_STRIP_ADJACENCY, 0, GLsizei(elements), GLsizei(count));
        return;
    case kCapsuleDetail:
        if (m_use320Profile) {
            // On the 3.2 path the capsule is one plain triangle mesh, drawn whole without touching
            // "endCaps".
            drawCylinderIndexes(GL_TRIANGLES, elements, 0, count);
            return;
        }
        // The patch size is context state shared with the 4-vertex cylinder patches, so it is set
        // before each patch draw. Each half is 24 indexes, or 8 triangle patches.
        glPatchParameteri(GL_PATCH_VERTICES, 3);
        setEndCaps(shader, 0);
        drawCylinderIndexes(GL_PATCHES, 24, 0, count);
        setEndCaps(shader, 1);
        drawCylinderIndexes(GL_PATCHES, 24, 24, count);
        return;
    case kViewFacingStripDetail:
        // No caps: where the bond meets its atoms they hide its ends.
        setEndCaps(shader, 0);
        drawCylinderIndexes(GL_TRIANGLES, elements, 0, count);
        return;
    case kPatchCylinderDetail:
        glPatchParameteri(GL_PATCH_VERTICES, 4);
        setEndCaps(shader, 0);
        // In this mesh the caps come first, in indexes 0 to 7, so the body starts at 8; the
        // capsule and the closed cylinders keep their body first.
        drawCylinderIndexes(GL_PATCHES, elements - 8, 8, count);
        setEndCaps(shader, 1);
        drawCylinderIndexes(GL_PATCHES, 8, 0, count);
        return;
    default:
        // Reached by the closed cylinders, whose detail is their side count.
        drawBodyThenCaps(shader, elements, count);
        return;
    }
}

// More than a query: the first call with pulling enabled makes the helper and fixes its record
// size. A later call with another size gets false, and the helper is not rebuilt.
bool TQGraphicsCylinder::pullsStripsBelowRecord_recordBytes(GLuint endRecord, std::size_t recordBytes)
{
    if (!TQPulledRecordDraw::enabled())
        return false;
    if (!m_pulledStrips) {
        m_pulledStrips = std::make_unique<TQPulledRecordDraw>();
        // Its names go back to the engine this set was made under.
        m_pulledStrips->setCreator(engineForNames());
        m_pulledStrips->initWithMesh_recordBytes(TQGraphicsCylinderGeometry::viewFacingStripMesh(), recordBytes);
    }
    return m_pulledStrips->recordBytes() == recordBytes && m_pulledStrips->canDrawRecordsBelow(endRecord);
}

bool TQGraphicsCylinder::drawPulledStrips_Shader_buffer_first_count(GLuint shader, GLuint buffer, GLuint first,
                                                                    GLuint count)
{
    // The helper exists only once pullsStripsBelowRecord_recordBytes() has made it, so that call
    // has to come first.
    if (!m_pulledStrips || shader == 0)
        return false;
    // No caps: where the bond meets its atoms they hide its ends.
    setEndCaps(shader, 0);
    return m_pulledStrips->drawRecords(shader, buffer, first, count);
}

void TQGraphicsCylinder::finishPulledStrips()
{
    if (m_pulledStrips)
        m_pulledStrips->finish();
}

bool TQGraphicsCylinder::isLineStyle(int style)
{
    // A style listed here is previewed as a single point, so its program must be one that expands
    // a point into a line.
    return style == 2 || style == 4 || style == 6 || style == 7 || style == 8;
}

void TQGraphicsCylinder::checkGLError()
{
    // GL can hold several error flags and returns one per call, so the loop runs until none is
    // left.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        TQLog::processLog(
            QStringLiteral("TQGraphicsCylinder - GL Error: %1").arg(TQGLChecks::translateGLError(error)));
    }
}
