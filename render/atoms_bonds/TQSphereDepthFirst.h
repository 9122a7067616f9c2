#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"
#include "render/atoms_bonds/TQAtomOcclusionBounds.h"
#include "render/atoms_bonds/TQGraphicsAtomRenderRec.h"
#include "render/engine/TQProgramForms.h"

#include <array>
#include <atomic>
#include <span>

// Draws many opaque sphere impostors depth first. A software rasteriser runs
// a sphere's fragment stage for every fragment of its square, since the stage
// writes the depth, and of a crowd of spheres most fragments end up hidden:
// the lit shading of ten layers is paid for the one that shows.
//
//   1. Depth: every sphere drawn by its style's depth-only form (the same
//      fragments at the same depths, no colour, no lighting).
//   2. Shade: every sphere drawn again by its style's form that shades over
//      that depth (TQProgramForms::shadedOverDepthFormOf): its square lies
//      at the depth of the sphere's nearest point, the program writes no
//      depth and discards nothing, so the depth test runs before the stage
//      and skips the blocks the drawn depth hides. A fragment colours the
//      targets only where its sphere's front is exactly the depth drawn
//      there, read from the depth texture; any other writes alpha 0 through
//      the blend, which leaves the targets as they were.
//
// The picture is the single draw's to the bit: at each pixel that draw kept
// the last fragment, in draw order, at the nearest depth, and so does the
// shading step, which draws in the same order and colours only at that depth;
// the depth left is the nearest depth in both. It needs a less-or-equal
// depth test into a single-sampled depth texture, the texture barrier, every
// sphere between the near and far planes (a square moved nearer would be cut
// elsewhere than the one it stands for) and sphere styles whose opacity is
// the atom's own or nothing (the others are drawn in the shading step by
// their ordinary form, over the same depth). Each step is drawn in pieces,
// each handed to the rasteriser as soon as it is set up, so that the
// rasteriser works while the next pieces are set up.
class TQSphereDepthFirst
{
public:
    // Automatic draws depth first from kFewestSpheres to kMostSpheres;
    // tests force it.
    enum class Mode { Automatic, Always, Never };
    static Mode mode() { return s_mode.load(); }
    static void setMode(Mode mode) { s_mode.store(mode); }
    // Drawing twice costs the setup of every sphere twice, on one thread: at
    // 1920 x 1080 drawn at twice the size, 10^4 to 10^5 spheres of a crystal
    // turned a degree took 5 to 25% less time, 3 x 10^5 took 13 to 30% more.
    static constexpr unsigned kFewestSpheres = 10000;
    static constexpr unsigned kMostSpheres = 150000;
    // Pieces each step's draws are cut into.
    static constexpr int kPieces = 8;

    static bool paysFor(unsigned spheres);
    // How many holders' spheres have been drawn depth first so far.
    static unsigned long drawsDepthFirst() { return s_draws.load(); }
    static void noteDrawnDepthFirst() { s_draws.fetch_add(1); }

    // The depth texture the current draw framebuffer tests against, when the
    // current state lets the spheres be drawn depth first; 0 otherwise.
    static GLuint depthTextureAllowingDepthFirst();

    // Whether every point of the eye-space box from `low` to `high` lies
    // strictly between the near and far planes of the projection (with room
    // for the rounding of the programs' own arithmetic).
    static bool boxInsideDepthRange(const std::array<float, 3> &low, const std::array<float, 3> &high,
                                    const GLMatrix4 &projection);
    // The eye-space box of the batches' spheres in `buffer` ("low" above
    // "high" when it could not be read), and the sum of their squared radii.
    struct Box {
        std::array<float, 3> low{};
        std::array<float, 3> high{};
        double squaredRadii = 0.0;
    };
    // How many spheres deep the box's face towards the eye is covered, on
    // average: the spheres' discs over the face's area (0 for an empty box).
    static double meanDepthComplexity(const Box &box);
    // Below this, few fragments are hidden and drawing twice costs more
    // than it saves: a flat sheet of 10^5 spheres (about one deep) took
    // 1.7 to 2 times as long depth first, a crystal of 10^4 to 10^5 atoms
    // (20 to 40 deep) 5 to 25% less.
    static constexpr double kLeastDepthComplexity = 4.0;
    static Box sphereBoxOf(std::span<const TQGraphicsAtomRenderRec> batches, GLuint buffer, std::size_t count,
                           const TQAtomOcclusionBounds::Frame &frame);

    // Whether the shading step may draw a style with its shading form: its
    // opacity is the atom's own (or nothing), never a fraction of it.
    static bool styleShadesOverDepth(int sphereStyle);

    // Draws `count` points from `first` through glDrawArrays in kPieces
    // pieces, flushing after each.
    static void drawPointsInPieces(GLint first, GLsizei count);

    // Colour writes off while it lives.
    class ColourWritesOff
    {
    public:
        ColourWritesOff();
        ~ColourWritesOff();
        ColourWritesOff(const ColourWritesOff &) = delete;
        ColourWritesOff &operator=(const ColourWritesOff &) = delete;

    private:
        std::array<GLboolean, 4> m_mask{};
    };

    // The shading step's state while it lives: the depth written so far
    // made visible to the programs and bound to `unit`, depth writes off,
    // blending by the fragment's alpha.
    class ShadingState
    {
    public:
        ShadingState(GLuint depthTexture, int unit);
        ~ShadingState();
        ShadingState(const ShadingState &) = delete;
        ShadingState &operator=(const ShadingState &) = delete;
        // The ordinary form of a style drawn in this step blends nothing.
        static void setBlending(bool on);

    private:
        int m_unit;
        GLint m_boundTexture = 0;
        GLint m_activeUnit = 0;
        GLboolean m_depthMask = GL_TRUE;
        GLboolean m_blend = GL_FALSE;
        std::array<GLint, 4> m_blendFunctions{};
    };

private:
    static inline std::atomic<Mode> s_mode{Mode::Automatic};
    static inline std::atomic<unsigned long> s_draws{0};
};
