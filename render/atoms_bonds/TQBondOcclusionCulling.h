#pragma once

#include <epoxy/gl.h>

#include "render/atoms_bonds/TQBondOcclusionBounds.h"
#include "render/atoms_bonds/TQGraphicsBondRenderRec.h"
#include "render/atoms_bonds/TQOcclusionTiles.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class TQGraphicsBondBuffers;

// Leaves out of an opaque solid-bond draw the bonds that cannot show. The
// draw is cut into steps in its own order; before each step the depth drawn
// so far (the atoms and the steps before) is read back and reduced to tiles,
// the step's bonds are tested against it on all cores, and only the ones
// that may show are drawn, still in their order, copied a piece at a time
// into two small buffers of their own. A bond left out is one whose every
// fragment would have failed the depth test where it was drawn in the full
// draw, so the picture is that of the full draw to the bit, ties between
// equal depths included. It pays only for many bonds; a holder of fewer is
// drawn whole, and so is any state in which the test could be wrong (no
// depth test or another comparison, stencil, multisampling, the window's own
// framebuffer).
class TQBondOcclusionCulling
{
public:
    // Automatic culls from kFewestBondsToCull bonds; tests force it either
    // way. Each step waits for the renderer to finish the steps before it, so
    // the test costs more than it saves below some hundreds of thousands of
    // bonds (a crystal of 10^5 atoms and 2.9 x 10^5 bonds drew slower with it,
    // one of 10^6 atoms and 3 x 10^6 bonds faster).
    enum class Mode { Automatic, Always, Never };
    static Mode mode();
    static void setMode(Mode mode);
    static constexpr unsigned kFewestBondsToCull = 1000000;
    // Steps of the draw, each tested against the depth of those before. A
    // step reads back only the depth under its bonds, so more steps, each
    // seeing more of the draw before it, cost little (3 x 10^6 bonds of a
    // crystal: 1.14 x 10^6 drawn in 8 steps, 1.01 x 10^6 in 16).
    static constexpr int kSteps = 16;
    // A step that keeps at least this share of its bonds is drawn whole.
    static constexpr double kDrawWholeShare = 0.9;
    // Kept records copied and drawn at a time, into each of the two buffers.
    static constexpr std::size_t kPieceRecords = 16384;

    TQBondOcclusionCulling() = default;
    ~TQBondOcclusionCulling() = default;
    TQBondOcclusionCulling(const TQBondOcclusionCulling &) = delete;
    TQBondOcclusionCulling &operator=(const TQBondOcclusionCulling &) = delete;

    // Whether a holder with this many bonds to draw is worth the test.
    static bool paysFor(unsigned bonds);

    // Draws runs of records of one style each, from the buffer named.
    using DrawRuns = std::function<void(std::span<const TQGraphicsBondRenderRec> runs, GLuint buffer)>;
    // Draws the batches of the holder's buffer One through `draw`, leaving
    // out the bonds the depth hides; false, with nothing drawn, when the
    // current state does not allow the test.
    bool drawBatches(std::span<const TQGraphicsBondRenderRec> batches, const TQGraphicsBondBuffers &holder,
                     const TQBondOcclusionBounds::Frame &frame, const GLMatrix4 &projection, const DrawRuns &draw);
    // How many bonds the last drawBatches drew.
    std::size_t drawn() const { return m_drawn; }
    // The GL names go at once (the context is current).
    void cleanUp();

    // ---- The processor side, on records in memory ----

    // The records from the `from`th to the `to`th of the batches taken one
    // after another, as batches of the same styles.
    static std::vector<TQGraphicsBondRenderRec> batchesBetween(std::span<const TQGraphicsBondRenderRec> batches,
                                                               std::size_t from, std::size_t to);
    // The capsules of the batches' records, one after another, and the box
    // in eye space that holds them all (low and high corners).
    struct Capsules {
        std::vector<TQOcclusionTiles::EyeCapsule> capsules;
        std::array<float, 3> low{};
        std::array<float, 3> high{};
    };
    static void capsulesOf(std::span<const BondInstanceRec> records, std::span<const TQGraphicsBondRenderRec> batches,
                           const TQBondOcclusionBounds::Frame &frame, Capsules &into);
    // Sets hidden[i] for each record i of the batches (1 hidden, 0 kept;
    // the vector is sized to `records`), their capsules taken in order, and
    // returns how many are kept.
    static std::size_t markHidden(std::size_t records, std::span<const TQGraphicsBondRenderRec> batches,
                                  std::span<const TQOcclusionTiles::EyeCapsule> capsules,
                                  const TQOcclusionTiles &tiles, std::vector<std::uint8_t> &hidden);
    // Cuts the batches into pieces in order, each holding at most
    // `mostKept` kept records (and at least one, where any is left).
    static std::vector<std::vector<TQGraphicsBondRenderRec>> piecesOf(std::span<const TQGraphicsBondRenderRec> batches,
                                                                      const std::vector<std::uint8_t> &hidden,
                                                                      std::size_t mostKept);
    // Packs the kept records of the batches into `into` in order (on all
    // cores) and returns the batches they make there, from record 0.
    static std::vector<TQGraphicsBondRenderRec> packKept(std::span<const BondInstanceRec> records,
                                                         std::span<const TQGraphicsBondRenderRec> batches,
                                                         const std::vector<std::uint8_t> &hidden,
                                                         std::span<BondInstanceRec> into);

private:
    static bool stateAllowsCulling();
    // Reads the depth under the box of the capsules into the tiles.
    bool readDepth(const GLMatrix4 &projection, const Capsules &capsules);
    void drawStep(std::span<const TQGraphicsBondRenderRec> part, const TQGraphicsBondBuffers &holder,
                  const TQBondOcclusionBounds::Frame &frame, const GLMatrix4 &projection, const DrawRuns &draw);
    bool drawKeptPiece(std::span<const TQGraphicsBondRenderRec> piece, const TQGraphicsBondBuffers &holder,
                       const DrawRuns &draw);

    TQOcclusionTiles m_tiles;
    std::vector<float> m_depthStrip;
    std::vector<std::uint8_t> m_hidden;
    Capsules m_capsules;
    std::array<GLuint, 2> m_pieceBuffers{};
    std::array<GLsync, 2> m_pieceFences{};
    int m_nextPieceBuffer = 0;
    std::size_t m_drawn = 0;
};
