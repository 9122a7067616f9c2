#pragma once

#include "render/atoms_bonds/AtomInstanceRec.h"
#include "render/atoms_bonds/TQGraphicsAtomRenderRec.h"
#include "render/atoms_bonds/TQGraphicsEllipsoidRenderRec.h"
#include "render/atoms_bonds/TQRecordBuildOrder.h"
#include "render/engine/TQGraphicsObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TQStructure;

// The atom records of one structure on the GPU: buffer One holds them, what
// the passes draw (the 4.1 capture writes its fields there and the sorts
// reorder it), cut into draw batches of one style each. Buffer Two is the 4.1
// capture's window (a run of One's records at a time). A holder serves either
// atoms or ellipsoids.
class TQGraphicsAtomBuffers : public TQGraphicsObject
{
public:
    TQGraphicsAtomBuffers() = default;
    ~TQGraphicsAtomBuffers() override;

    // Buffer One always; buffer Two only for the 4.1 capture (the 3.2 path
    // draws and sorts the built records).
    void init();
    static std::shared_ptr<TQGraphicsAtomBuffers> create();
    // Hands the buffers back to the engine and zeroes the counts.
    virtual void clear();

    // Uploads the records into buffer One: their build order.
    void uploadRecords_usage(std::span<const AtomInstanceRec> records, GLenum usage);
    // The same in two steps: buffer One made for the records (while they are
    // still being written), then filled with them.
    void makeRecordStore_count_usage(std::size_t count, GLenum usage);
    void fillRecordStore(std::span<const AtomInstanceRec> records);
    // Or buffer One made for count records from our own memory and mapped,
    // for the records to be written and ordered where the GL reads them: the
    // span of them, which fillRecordStore then unmaps; empty (nothing made)
    // where the store cannot be ours.
    std::span<AtomInstanceRec> mapOwnRecordStore_count_usage(std::size_t count, GLenum usage);

    // Build-time ordering: sorts freshly built records (before upload) into
    // the order the plain sort gives and cuts the tables from them. Without
    // depth fading nothing can change that order afterwards, so the per-frame
    // sort is skipped.
    void orderBuiltAtomRecords(std::span<AtomInstanceRec> records);
    // The same with each record's number in the plain atom sort given
    // (atomDrawOrderOf, taken as the records were written).
    void orderBuiltAtomRecords_withDrawOrders(std::span<AtomInstanceRec> records,
                                              std::span<const std::int64_t> drawOrders);
    static std::int64_t atomDrawOrderOf(const AtomInstanceRec &record);
    static int sphereStyleOfDrawOrder(std::int64_t drawOrder);
    void orderBuiltEllipsoidRecords(std::span<AtomInstanceRec> records);
    // Whether buffer One must be put back into build order (and its build
    // tables) before a frame without depth fading: a fading sort moved it.
    // With fading the sort itself breaks ties by build order.
    bool needsBuildOrderRestored_depthFading(bool depthFading) const;
    void restoreBuildOrder();
    const TQRecordBuildOrder &recordOrder() const { return m_recordOrder; }

    // Reorder buffer One and rebuild the batch tables.
    void sortAtoms();
    void sortAtomsForDepthFading();
    void sortEllipsoids();
    void sortEllipsoidsForDepthFading();
    void rebuildShaderTablesForAtoms(const AtomInstanceRec *records);
    void rebuildShaderTablesForEllipsoids(const AtomInstanceRec *records);

    // The orders and cuts themselves, on records in processor memory.
    static bool isAtomRecordTransparent(const AtomInstanceRec &record);
    static bool isEllipsoidRecordTransparent(const AtomInstanceRec &record);
    static void sortAtomRecords(std::span<AtomInstanceRec> records);
    static void sortEllipsoidRecords_forDepthFading(std::span<AtomInstanceRec> records, bool depthFading);
    // Runs of equal style over records [first, end), appended to batches.
    template <typename Batch, typename StyleOf>
    static void appendBatches(const AtomInstanceRec *records, std::size_t first, std::size_t end, StyleOf styleOf,
                              std::vector<Batch> &batches);

    bool isDepthFeedbackWaiting() const { return m_isDepthFeedbackWaiting; }
    void setIsDepthFeedbackWaiting(bool waiting) { m_isDepthFeedbackWaiting = waiting; }
    GLuint atomDataBufferOne() const { return m_atomDataBufferOne; }
    GLuint atomDataBufferTwo() const { return m_atomDataBufferTwo; }
    unsigned total() const { return m_total; }
    void setTotal(unsigned total) { m_total = total; }
    unsigned visible() const { return m_visible; }
    void setVisible(unsigned visible) { m_visible = visible; }
    unsigned transparent() const { return m_transparent; }
    void setTransparent(unsigned transparent) { m_transparent = transparent; }
    unsigned opaque() const { return m_opaque; }
    void setOpaque(unsigned opaque) { m_opaque = opaque; }
    std::shared_ptr<TQStructure> structure() const { return m_structure.lock(); }
    void setStructure(const std::shared_ptr<TQStructure> &structure) { m_structure = structure; }

    const std::vector<TQGraphicsAtomRenderRec> &transparentAtomShaderTable() const { return m_transparentAtomShaderTable; }
    const std::vector<TQGraphicsAtomRenderRec> &opaqueAtomShaderTable() const { return m_opaqueAtomShaderTable; }
    const std::vector<TQGraphicsAtomRenderRec> &combinedAtomShaderTable() const { return m_combinedAtomShaderTable; }
    const std::vector<TQGraphicsEllipsoidRenderRec> &transparentEllipsoidShaderTable() const
    {
        return m_transparentEllipsoidShaderTable;
    }
    const std::vector<TQGraphicsEllipsoidRenderRec> &opaqueEllipsoidShaderTable() const
    {
        return m_opaqueEllipsoidShaderTable;
    }
    const std::vector<TQGraphicsEllipsoidRenderRec> &combinedEllipsoidShaderTable() const
    {
        return m_combinedEllipsoidShaderTable;
    }

protected:
    // Maps buffer One read-write, hands its records to the work and unmaps;
    // nothing when the holder is empty or the buffer cannot be mapped.
    template <typename Work>
    void withMappedRecords(Work work);
    void setAtomTables(std::vector<TQGraphicsAtomRenderRec> transparent, std::vector<TQGraphicsAtomRenderRec> opaque);
    void setEllipsoidTables(std::vector<TQGraphicsEllipsoidRenderRec> transparent,
                            std::vector<TQGraphicsEllipsoidRenderRec> opaque);

private:
    enum class BuildOrder { None, Atoms, Ellipsoids };
    bool copyIntoOwnRecordStore(std::span<const AtomInstanceRec> records);
    void unmapOwnRecordStore();
    bool isInBuildDrawOrder(BuildOrder kind) const;
    void rebuildTablesOfBuildOrder(const AtomInstanceRec *records);

    bool m_isDepthFeedbackWaiting = true;
    GLuint m_atomDataBufferOne = 0;
    GLuint m_atomDataBufferTwo = 0;
    // Records the store of buffer One was made for by makeRecordStore.
    std::size_t m_recordStoreCount = 0;
    // The records of buffer One mapped by mapOwnRecordStore, until filled.
    AtomInstanceRec *m_mappedOwnRecords = nullptr;
    GLenum m_recordStoreUsage = GL_DYNAMIC_COPY;
    unsigned m_total = 0;
    unsigned m_visible = 0;
    unsigned m_transparent = 0;
    unsigned m_opaque = 0;
    std::weak_ptr<TQStructure> m_structure;
    std::vector<TQGraphicsAtomRenderRec> m_transparentAtomShaderTable;
    std::vector<TQGraphicsAtomRenderRec> m_opaqueAtomShaderTable;
    std::vector<TQGraphicsAtomRenderRec> m_combinedAtomShaderTable;
    std::vector<TQGraphicsEllipsoidRenderRec> m_transparentEllipsoidShaderTable;
    std::vector<TQGraphicsEllipsoidRenderRec> m_opaqueEllipsoidShaderTable;
    std::vector<TQGraphicsEllipsoidRenderRec> m_combinedEllipsoidShaderTable;
    // What the build-time ordering did, and whether buffer One still holds
    // the records in build order (and the tables cut from it).
    BuildOrder m_buildOrder = BuildOrder::None;
    bool m_bufferOneInBuildOrder = false;
    std::vector<TQGraphicsAtomRenderRec> m_buildTransparentAtoms, m_buildOpaqueAtoms;
    std::vector<TQGraphicsEllipsoidRenderRec> m_buildTransparentEllipsoids, m_buildOpaqueEllipsoids;
    TQRecordBuildOrder m_recordOrder;
};

template <typename Batch, typename StyleOf>
void TQGraphicsAtomBuffers::appendBatches(const AtomInstanceRec *records, std::size_t first, std::size_t end,
                                          StyleOf styleOf, std::vector<Batch> &batches)
{
    std::size_t runStart = first;
    for (std::size_t i = first + 1; i <= end; ++i) {
        if (i == end || styleOf(records[i]) != styleOf(records[runStart])) {
            if (i > runStart)
                batches.emplace_back(int(runStart), styleOf(records[runStart]), int(i - runStart));
            runStart = i;
        }
    }
}
