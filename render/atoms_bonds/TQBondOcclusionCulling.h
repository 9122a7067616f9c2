#pragma once

#include <epoxy/gl.h>

#include "render/atoms_bonds/TQBondOcclusionBounds.h"
#include "render/atoms_bonds/TQGraphicsBondRenderRec.h"
#include "render/atoms_bonds/TQOcclusionTiles.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class TQGraphicsBondBuffers;

// Leaves out of an opaque solid-bond draw the bonds that cannot show. In a
// big crystal most bonds lie behind the atoms and bonds in front of them, so
// the nearest share of the bonds (by depth) is drawn first, straight from the
// holder's records; then the depth drawn so far is read back and reduced to
// tiles, every other bond is tested against it on all cores, and only the
// ones that may show are copied into a buffer of their own and drawn. Depth
// testing gives each pixel the nearest fragment whatever the order, so the
// picture is the one the full draw makes. It pays only for many bonds; a
// holder of fewer is drawn whole, and so is any state in which the test
// could be wrong (no depth test or another comparison, stencil,
// multisampling, the window's own framebuffer).
class TQBondOcclusionCulling
{
public:
    // Automatic culls from kFewestBondsToCull bonds; tests force it either way.
    enum class Mode { Automatic, Always, Never };
    static Mode mode();
    static void setMode(Mode mode);
    static constexpr unsigned kFewestBondsToCull = 200000;
    // The share of the bonds drawn before the depth is read.
    static constexpr double kNearShare = 0.3;

    TQBondOcclusionCulling() = default;
    ~TQBondOcclusionCulling() = default;
    TQBondOcclusionCulling(const TQBondOcclusionCulling &) = delete;
    TQBondOcclusionCulling &operator=(const TQBondOcclusionCulling &) = delete;

    // Whether a holder with this many bonds to draw is worth the test.
    static bool paysFor(unsigned bonds);

    // Draws runs of records of one style each, from the buffer named.
    using DrawRuns = std::function<void(std::span<const TQGraphicsBondRenderRec> runs, GLuint buffer)>;
    // Draws the batches of the holder's buffer One through `draw`, the near
    // share first, then the rest that may show; false, with nothing drawn,
    // when the current state does not allow the test.
    bool drawBatches(std::span<const TQGraphicsBondRenderRec> batches, const TQGraphicsBondBuffers &holder,
                     const TQBondOcclusionBounds::Frame &frame, const GLMatrix4 &projection, const DrawRuns &draw);
    GLuint culledBuffer() const { return m_culledBuffer; }
    // How many bonds the last drawBatches drew in its two steps.
    std::size_t nearDrawn() const { return m_nearDrawn; }
    std::size_t farDrawn() const { return m_farDrawn; }
    // The GL names go at once (the context is current).
    void cleanUp();

    // The processor side, on records in memory. A record's class: near (drawn
    // first), far and kept, or far and hidden.
    enum Class : std::uint8_t { Near = 0, FarKept = 1, FarHidden = 2 };
    // Marks the nearest share of the batches' records Near, the others
    // FarKept, and returns the runs of Near records.
    static std::vector<TQGraphicsBondRenderRec> nearRuns(std::span<const BondInstanceRec> records,
                                                         std::span<const TQGraphicsBondRenderRec> batches,
                                                         const TQBondOcclusionBounds::Frame &frame,
                                                         const GLMatrix4 &projection, double share,
                                                         std::vector<std::uint8_t> &classes);
    // Marks the FarKept records that the tiles hide FarHidden; returns the
    // batches of the far records kept, numbered as if packed in batch order.
    static std::vector<TQGraphicsBondRenderRec> keptFarBatches(std::span<const BondInstanceRec> records,
                                                               std::span<const TQGraphicsBondRenderRec> batches,
                                                               const TQBondOcclusionBounds::Frame &frame,
                                                               const TQOcclusionTiles &tiles,
                                                               std::vector<std::uint8_t> &classes);
    // Packs the FarKept records of the batches into `into`.
    static void packKept(std::span<const BondInstanceRec> records, std::span<const TQGraphicsBondRenderRec> batches,
                         const std::vector<std::uint8_t> &classes, std::span<BondInstanceRec> into);

private:
    static bool stateAllowsCulling();
    bool readDepth(const GLMatrix4 &projection);
    bool packIntoCulledBuffer(std::span<const BondInstanceRec> records,
                              std::span<const TQGraphicsBondRenderRec> batches, std::size_t keptCount);

    TQOcclusionTiles m_tiles;
    std::vector<float> m_depthStrip;
    std::vector<std::uint8_t> m_classes;
    GLuint m_culledBuffer = 0;
    std::size_t m_nearDrawn = 0;
    std::size_t m_farDrawn = 0;
};
