#pragma once

#include <epoxy/gl.h>

#include "render/atoms_bonds/TQGraphicsAtomRenderRec.h"
#include "render/atoms_bonds/TQOcclusionTiles.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Leaves out of an opaque draw of records (solid bonds, sphere impostors)
// the ones that cannot show. The draw is cut into steps in its own order;
// before each step the depth drawn so far (everything before the draw and
// the steps before) is read back and reduced to tiles, the step's records
// are tested against it on all cores, and only the ones that may show are
// drawn, still in their order, copied a piece at a time into two small
// buffers of their own. A record left out is one whose every fragment would
// have failed the depth test where it was drawn in the full draw, so the
// picture is that of the full draw to the bit, ties between equal depths
// included. It pays only for many records; fewer are drawn whole, and so is
// any state in which the test could be wrong (no depth test or another
// comparison, stencil, multisampling, the window's own framebuffer), and so
// are draws after a test that left out too little to pay for itself.
//
// Kind names what is culled: its Bounds (the record type `Record`, the
// per-structure `Frame` and `capsuleOfRecord`, an eye-space capsule that
// holds every fragment the programs draw for the record, at depths no
// nearer than it), kFewestToCull, the size of draw from which the test is
// worth its cost, and kProgramsWriteDepth, whether the programs write the
// fragments' depth themselves (as a fraction from near to far, whatever the
// depth range) rather than keep the rasteriser's, and kLeastShareLeftOut,
// the share of a draw the test must leave out to be worth trying on the
// draws after it.
template <typename Kind>
class TQOcclusionCulling
{
public:
    using Bounds = typename Kind::Bounds;
    using Record = typename Bounds::Record;
    using Frame = typename Bounds::Frame;
    using Batch = TQGraphicsAtomRenderRec;

    // Automatic culls from kFewestToCull records; tests force it either way.
    enum class Mode { Automatic, Always, Never };
    static Mode mode() { return s_mode.load(); }
    static void setMode(Mode mode) { s_mode.store(mode); }
    static constexpr unsigned kFewestToCull = Kind::kFewestToCull;
    // Steps of the draw, each tested against the depth of those before. A
    // step reads back only the depth under its records, so more steps, each
    // seeing more of the draw before it, cost little (3 x 10^6 bonds of a
    // crystal: 1.14 x 10^6 drawn in 8 steps, 1.01 x 10^6 in 16).
    static constexpr int kSteps = 16;
    // A step that keeps at least this share of its records is drawn whole.
    static constexpr double kDrawWholeShare = 0.9;
    // Kept records copied and drawn at a time, into each of the two buffers.
    static constexpr std::size_t kPieceRecords = 16384;

    TQOcclusionCulling() = default;
    ~TQOcclusionCulling() = default;
    TQOcclusionCulling(const TQOcclusionCulling &) = delete;
    TQOcclusionCulling &operator=(const TQOcclusionCulling &) = delete;

    // Whether a draw of this many records is worth the test, which pays from
    // `fewest` records.
    static bool paysFor(unsigned records, unsigned fewest = kFewestToCull);
    // A test that left out less than this share of its records cost more
    // than it saved.
    static constexpr double kLeastShareLeftOut = Kind::kLeastShareLeftOut;
    // Draws drawn whole after such a test before the test is tried again.
    static constexpr unsigned kDrawsBetweenTrials = 8;
    // Whether this draw is to be tested: paysFor, then what the last test
    // left out. After a test that left out too little the draws are drawn
    // whole, every kDrawsBetweenTrials-th one tested again (the view may have
    // turned to where more is hidden), and so is any draw of another number
    // of records (another scene). Forced modes ignore the history.
    bool paysNow(unsigned records, unsigned fewest = kFewestToCull);
    // Notes what a test of a draw of `records` drew of them (drawBatches
    // does, at the end of each).
    void noteTest(std::size_t records, std::size_t drawn);

    // Draws runs of records of one style each, from the buffer named.
    using DrawRuns = std::function<void(std::span<const Batch> runs, GLuint buffer)>;
    // Draws the batches of the `count` records in `buffer` through `draw`,
    // leaving out the records the depth hides; false, with nothing drawn,
    // when the current state does not allow the test.
    bool drawBatches(std::span<const Batch> batches, GLuint buffer, std::size_t count, const Frame &frame,
                     const GLMatrix4 &projection, const DrawRuns &draw);
    // How many records the last drawBatches drew.
    std::size_t drawn() const { return m_drawn; }
    // The GL names go at once (the context is current).
    void cleanUp();

    // ---- The processor side, on records in memory ----

    // The records from the `from`th to the `to`th of the batches taken one
    // after another, as batches of the same styles.
    static std::vector<Batch> batchesBetween(std::span<const Batch> batches, std::size_t from, std::size_t to);
    // The capsules of the batches' records, one after another, and the box
    // in eye space that holds them all (low and high corners).
    struct Capsules {
        std::vector<TQOcclusionTiles::EyeCapsule> capsules;
        std::array<float, 3> low{};
        std::array<float, 3> high{};
    };
    static void capsulesOf(std::span<const Record> records, std::span<const Batch> batches, const Frame &frame,
                           Capsules &into);
    // Sets hidden[i] for each record i of the batches (1 hidden, 0 kept;
    // the vector is sized to `records`), their capsules taken in order, and
    // returns how many are kept.
    static std::size_t markHidden(std::size_t records, std::span<const Batch> batches,
                                  std::span<const TQOcclusionTiles::EyeCapsule> capsules,
                                  const TQOcclusionTiles &tiles, std::vector<std::uint8_t> &hidden);
    // Cuts the batches into pieces in order, each holding at most
    // `mostKept` kept records (and at least one, where any is left).
    static std::vector<std::vector<Batch>> piecesOf(std::span<const Batch> batches,
                                                    const std::vector<std::uint8_t> &hidden, std::size_t mostKept);
    // Packs the kept records of the batches into `into` in order (on all
    // cores) and returns the batches they make there, from record 0.
    static std::vector<Batch> packKept(std::span<const Record> records, std::span<const Batch> batches,
                                       const std::vector<std::uint8_t> &hidden, std::span<Record> into);

private:
    static bool stateAllowsCulling();
    // Takes the viewport and projection of the draw; false when it has no pixels.
    bool startTiles(const GLMatrix4 &projection);
    // Reads the depth under the box of the capsules into the tiles.
    bool readDepth(const Capsules &capsules);
    void drawStep(std::span<const Batch> part, GLuint buffer, std::size_t count, const Frame &frame,
                  const DrawRuns &draw);
    bool drawKeptPiece(std::span<const Batch> piece, GLuint buffer, std::size_t count, const DrawRuns &draw);

    static inline std::atomic<Mode> s_mode{Mode::Automatic};

    TQOcclusionTiles::Viewport m_viewport;
    TQOcclusionTiles m_tiles;
    std::vector<float> m_depthStrip;
    std::vector<std::uint8_t> m_hidden;
    Capsules m_capsules;
    std::array<GLuint, 2> m_pieceBuffers{};
    std::array<GLsync, 2> m_pieceFences{};
    int m_nextPieceBuffer = 0;
    std::size_t m_drawn = 0;
    // What the last test saw: how many records, the share it left out, and
    // how many draws have been drawn whole since.
    std::size_t m_lastTestedRecords = 0;
    double m_lastShareLeftOut = 0.0;
    unsigned m_drawsSinceTest = 0;
};
