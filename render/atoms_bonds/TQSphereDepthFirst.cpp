/*
 * Decides whether spheres can be drawn depth first and shaded afterwards against that depth, and
 * holds the GL state both passes need. The cheap checks are the sphere count and style;
 * depthTextureAllowingDepthFirst then looks at the bound framebuffer and state, and sphereBoxOf
 * feeds the depth range and depth complexity tests. ColourWritesOff and ShadingState change GL
 * state for as long as they live and put it back when destroyed, so their scopes must enclose the
 * draws and end in reverse order if nested.
 */
#include "render/atoms_bonds/TQSphereDepthFirst.h"

#include "render/atoms_bonds/TQAtomOcclusionCulling.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Room kept from the near and far planes, as a fraction of w: the programs
// place a sphere's centre with their own float arithmetic.
constexpr double kDepthRangeRoom = 1.0e-4;

GLint depthFirstInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The shading pass samples the texture that is still attached as the depth buffer; without a
// barrier, GL does not define what such reads return after the depth draws.
bool depthFirstTextureBarrierAvailable()
{
    return epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_texture_barrier") ||
           epoxy_has_gl_extension("GL_NV_texture_barrier");
}

// Call it only where depthFirstTextureBarrierAvailable holds: the last branch takes the NV entry
// point for granted.
void depthFirstTextureBarrier()
{
    if (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_texture_barrier"))
        glTextureBarrier();
    else
        glTextureBarrierNV();
}

// Clip-space z and w rows of the projection, each as (x, y, z, constant).
std::array<double, 4> depthFirstRow(const GLMatrix4 &projection, int row)
{
    return {projection.at(row, 0), projection.at(row, 1), projection.at(row, 2), projection.at(row, 3)};
}

double depthFirstRowAt(const std::array<double, 4> &row, double x, double y, double z)
{
    return row[0] * x + row[1] * y + row[2] * z + row[3];
}

} // namespace

// The automatic range is half open: kFewestSpheres itself qualifies, kMostSpheres does not.
bool TQSphereDepthFirst::paysFor(unsigned spheres)
{
    switch (mode()) {
    case Mode::Always:
        return spheres > 0;
    case Mode::Never:
        return false;
    case Mode::Automatic:
        break;
    }
    return spheres >= kFewestSpheres && spheres < kMostSpheres;
}

// Returns the depth texture of the bound draw framebuffer, or 0 when any condition for the two
// passes fails. It only queries state, so it must be called with the state the spheres will be
// drawn in.
GLuint TQSphereDepthFirst::depthTextureAllowingDepthFirst()
{
    if (!glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_RASTERIZER_DISCARD) ||
        glIsEnabled(GL_BLEND))
        return 0;
    // A strict test would fail every fragment at the depth already drawn.
    if (depthFirstInteger(GL_DEPTH_FUNC) != GL_LEQUAL)
        return 0;
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    // The default framebuffer has no texture to sample, and a multisampled depth cannot be read as
    // a plain 2D texture.
    if (depthWrites != GL_TRUE || depthFirstInteger(GL_DRAW_FRAMEBUFFER_BINDING) == 0 ||
        depthFirstInteger(GL_SAMPLE_BUFFERS) != 0 || !depthFirstTextureBarrierAvailable())
        return 0;
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // A renderbuffer cannot be sampled, and the level and face queries below are valid only for a
    // texture attachment.
    if (type != GL_TEXTURE)
        return 0;
    GLint texture = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &texture);
    // Starts at -1 so that a failed query is refused by the level test below.
    GLint level = -1;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
    GLint layered = GL_FALSE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_LAYERED,
                                          &layered);
    // The shading forms read level 0 of a 2D texture.
    GLint face = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, &face);
    if (level != 0 || layered != GL_FALSE || face != 0 || texture <= 0)
        return 0;
    return GLuint(texture);
}

bool TQSphereDepthFirst::boxInsideDepthRange(const std::array<float, 3> &low, const std::array<float, 3> &high,
                                             const GLMatrix4 &projection)
{
    for (int axis = 0; axis < 3; ++axis) {
        // The negated comparison also catches NaN, and it refuses the inverted box that
        // sphereBoxOf returns when it has nothing to measure.
        if (!(low[axis] <= high[axis]) || !std::isfinite(low[axis]) || !std::isfinite(high[axis]))
            return false;
    }
    const std::array<double, 4> zRow = depthFirstRow(projection, 2);
    const std::array<double, 4> wRow = depthFirstRow(projection, 3);
    // The conditions are linear in the point: true at the eight corners,
    // true everywhere in the box.
    for (int corner = 0; corner < 8; ++corner) {
        const double x = (corner & 1) != 0 ? high[0] : low[0];
        const double y = (corner & 2) != 0 ? high[1] : low[1];
        const double z = (corner & 4) != 0 ? high[2] : low[2];
        const double w = depthFirstRowAt(wRow, x, y, z);
        const double depth = depthFirstRowAt(zRow, x, y, z);
        const double room = kDepthRangeRoom * std::abs(w);
        // With w = 10 the room is 0.001, so depth must lie strictly between -9.999 and 9.999. A
        // corner at or behind the eye has no positive w and fails at once.
        if (!(w > 0.0) || !(depth > -w + room) || !(depth < w - room))
            return false;
    }
    return true;
}

// Every early return hands back the inverted infinite box with no radii, which boxInsideDepthRange
// refuses and meanDepthComplexity turns into 0.
TQSphereDepthFirst::Box TQSphereDepthFirst::sphereBoxOf(std::span<const TQGraphicsAtomRenderRec> batches,
                                                       GLuint buffer, std::size_t count,
                                                       const TQAtomOcclusionBounds::Frame &frame)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Box box{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
    // Batches must stay inside the mapped records: offset 10 with total 5 needs a count of at
    // least 15.
    const bool batchesFit = std::all_of(batches.begin(), batches.end(), [count](const TQGraphicsAtomRenderRec &batch) {
        return batch.offset() >= 0 && batch.total() >= 0 && std::size_t(batch.offset()) + batch.total() <= count;
    });
    if (count == 0 || !batchesFit)
        return box;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto *records = static_cast<const AtomInstanceRec *>(
        glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(AtomInstanceRec)), GL_MAP_READ_BIT));
    if (records == nullptr)
        return box;
    // The occlusion test's capsules: the same eye space and drawn radii.
    TQAtomOcclusionCulling::Capsules capsules;
    TQAtomOcclusionCulling::capsulesOf({records, count}, batches, frame, capsules);
    // Bound again so that the unmap reaches this buffer whatever is bound by now. The records
    // pointer is dead after it; what follows uses only the capsules.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glUnmapBuffer(GL_ARRAY_BUFFER);
    box.low = capsules.low;
    box.high = capsules.high;
    for (const TQOcclusionTiles::EyeCapsule &capsule : capsules.capsules)
        box.squaredRadii += double(capsule.radius) * capsule.radius;
    return box;
}

// Total disc area over the area of the box's face: ten spheres of radius 1 in a 5 by 4 box give
// about 1.57 layers. It is a mean in eye space, with no account of perspective or of clustering.
double TQSphereDepthFirst::meanDepthComplexity(const Box &box)
{
    const double width = double(box.high[0]) - double(box.low[0]);
    const double height = double(box.high[1]) - double(box.low[1]);
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width * height))
        return 0.0;
    return 3.14159265358979323846 * box.squaredRadii / (width * height);
}

// Transparent spheres need those behind them to show, but shading over the nearest depth would
// drop them.
bool TQSphereDepthFirst::styleShadesOverDepth(int sphereStyle)
{
    return !TQGraphicsAtomsManager::isSphereStyleSortedTransparent(sphereStyle);
}

void TQSphereDepthFirst::drawPointsInPieces(GLint first, GLsizei count)
{
    for (int piece = 0; piece < kPieces; ++piece) {
        // Neighbouring pieces share a boundary, so no point is lost or drawn twice: four pieces
        // would split ten points at 0, 2, 5, 7 and 10. The product is taken in 64 bits because it
        // can outgrow GLsizei, and with fewer points than pieces some pieces are empty.
        const auto from = GLsizei(std::int64_t(count) * piece / kPieces);
        const auto to = GLsizei(std::int64_t(count) * (piece + 1) / kPieces);
        if (to <= from)
            continue;
        glDrawArrays(GL_POINTS, first + from, to - from);
        glFlush();
    }
}

// Saves the caller's mask instead of assuming all channels were on; depth writes are left alone.
TQSphereDepthFirst::ColourWritesOff::ColourWritesOff()
{
    glGetBooleanv(GL_COLOR_WRITEMASK, m_mask.data());
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

TQSphereDepthFirst::ColourWritesOff::~ColourWritesOff()
{
    glColorMask(m_mask[0], m_mask[1], m_mask[2], m_mask[3]);
}

TQSphereDepthFirst::ShadingState::ShadingState(GLuint depthTexture, int unit) : m_unit(unit)
{
    glGetBooleanv(GL_DEPTH_WRITEMASK, &m_depthMask);
    m_blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &m_blendFunctions[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &m_blendFunctions[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &m_blendFunctions[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &m_blendFunctions[3]);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &m_activeUnit);
    // The 2D binding belongs to the active unit, so the unit is switched before the old binding is
    // read.
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_boundTexture);
    // The depth drawn so far, read by the fragments drawn next.
    depthFirstTextureBarrier();
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glActiveTexture(GLenum(m_activeUnit));
    // With depth writes off, the attached texture can be sampled without the same draw changing
    // it.
    glDepthMask(GL_FALSE);
    // This sets the colour and alpha factors together, which is why all four were saved above.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setBlending(true);
}

TQSphereDepthFirst::ShadingState::~ShadingState()
{
    // The old texture goes back on the unit it came from before the caller's active unit is
    // restored.
    glActiveTexture(GLenum(GL_TEXTURE0 + m_unit));
    glBindTexture(GL_TEXTURE_2D, GLuint(m_boundTexture));
    glActiveTexture(GLenum(m_activeUnit));
    glDepthMask(m_depthMask);
    glBlendFuncSeparate(GLenum(m_blendFunctions[0]), GLenum(m_blendFunctions[1]), GLenum(m_blendFunctions[2]),
                        GLenum(m_blendFunctions[3]));
    setBlending(m_blend == GL_TRUE);
}

void TQSphereDepthFirst::ShadingState::setBlending(bool on)
{
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}
