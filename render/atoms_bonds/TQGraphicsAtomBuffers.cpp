/*
 * Keeps the atom or ellipsoid records of a structure in a GL buffer, sorts them so that a leading
 * class comes first and equal styles lie together, and cuts them into draw batches. At build time
 * the orderBuilt methods sort the records and save the tables; uploading or filling afterwards
 * marks buffer One as being in build order, which lets the plain sorts return at once. The fading
 * sorts map the buffer, reorder it, cut new tables and clear that mark. restoreBuildOrder then
 * undoes the move with m_recordOrder and the saved tables. The mapped sorts work on m_total
 * records, so the total has to be set before them.
 */
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"

#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "platform/TQConcurrent.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// The draw order as one number per record, smallest first: the records of
// the leading class (transparent ones) first, then higher style first. The
// class and the style can be read back from the number.
constexpr std::int64_t kAtomBuffersOutOfClass = std::int64_t(1) << 33;

// Builds the sort key from a class test and a style getter. Style 5 in the leading class gives
// 2147483647 - 5 = 2147483642; outside it the same style gives 8589934592 more, so class outweighs
// style.
template <typename InClass, typename StyleOf>
auto atomBuffersClassThenStyle(InClass inClass, StyleOf styleOf)
{
    return [=](const AtomInstanceRec &record) {
        // The subtraction is done in 64 bits because a negative style would overflow an int. Even
        // the lowest int gives 2^32 - 1, still below the class offset of 2^33, so the two parts
        // cannot mix.
        const std::int64_t descendingStyle = std::int64_t(INT32_MAX) - std::int64_t(styleOf(record));
        return (inClass(record) ? 0 : kAtomBuffersOutOfClass) + descendingStyle;
    };
}

bool atomBuffersIsOrderInClass(std::int64_t order)
{
    return order < kAtomBuffersOutOfClass;
}

int atomBuffersStyleOfOrder(std::int64_t order)
{
    // The remainder drops the class offset and the subtraction undoes the descending style:
    // 10737418234 leaves 2147483642, which gives back style 5.
    return int(std::int64_t(INT32_MAX) - (order % kAtomBuffersOutOfClass));
}

int atomBuffersSphereStyle(const AtomInstanceRec &record)
{
    return record.sphereStyle;
}

int atomBuffersEllipsoidStyle(const AtomInstanceRec &record)
{
    return record.ellipsoidStyle;
}

bool atomBuffersIsFrameEllipsoid(int style)
{
    return style >= 23 && style <= 26;
}

auto atomBuffersSphereOrder()
{
    return atomBuffersClassThenStyle(TQGraphicsAtomBuffers::isAtomRecordTransparent, atomBuffersSphereStyle);
}

// Without depth fading only the frame styles 23 to 26 lead and depthAlpha is ignored. With fading,
// a style 5 record at depthAlpha 0.5 moves from the trailing class into the leading one.
auto atomBuffersEllipsoidOrder(bool depthFading)
{
    const auto leadingClass = [depthFading](const AtomInstanceRec &record) {
        return (depthFading && record.depthAlpha < 1.0f) || atomBuffersIsFrameEllipsoid(record.ellipsoidStyle);
    };
    return atomBuffersClassThenStyle(leadingClass, atomBuffersEllipsoidStyle);
}

// The records are read in chunks of this many on all cores: a structure's
// records are far larger than the caches, and one core alone waits on memory.
constexpr std::size_t kAtomBuffersChunk = 16384;

// The runs of each chunk, then those of all chunks in order with the runs
// that meet at a chunk's edge joined: the batches of one walk over the range.
template <typename Batch, typename StyleOf>
void atomBuffersAppendBatches(const AtomInstanceRec *records, std::size_t first, std::size_t end, StyleOf styleOf,
                              std::vector<Batch> &batches)
{
    // An end at or before first counts as an empty range, which avoids wrapping the unsigned
    // subtraction.
    const std::size_t count = end > first ? end - first : 0;
    // Each chunk writes to its own vector, so the workers need no lock, and joining them by chunk
    // index keeps the result independent of which worker finishes first.
    std::vector<std::vector<Batch>> runsOfChunk(TQConcurrent::chunkCount(count, kAtomBuffersChunk));
    TQConcurrent::concurrentForChunksOf(count, kAtomBuffersChunk,
                                        [&](std::size_t chunk, std::size_t begin, std::size_t stop) {
                                            // Passing first + begin makes the run offsets count
                                            // from the start of the records, not of the chunk,
                                            // which the joining test below relies on.
                                            TQGraphicsAtomBuffers::appendBatches(records, first + begin, first + stop,
                                                                                 styleOf, runsOfChunk[chunk]);
                                        });
    for (const std::vector<Batch> &runs : runsOfChunk) {
        for (const Batch &run : runs) {
            // Runs join only when style and position both continue. A style 7 run over records
            // 16000 to 16999 arrives as 384 records at 16000 and 616 at 16384, and becomes one
            // batch of 1000 at 16000.
            if (!batches.empty() && batches.back().style() == run.style() &&
                batches.back().offset() + batches.back().total() == run.offset())
                batches.back().setTotal(batches.back().total() + run.total());
            else
                batches.push_back(run);
        }
    }
}

// The runs of equal style among sorted order numbers [first, end).
void atomBuffersAppendBatchesOfOrders(std::span<const std::int64_t> orders, std::size_t first, std::size_t end,
                                      std::vector<TQGraphicsAtomRenderRec> &batches)
{
    // Whole order numbers are compared, class included, so the caller passes a range within one
    // class if each run is to mean one style. An empty range never enters the loop.
    std::size_t runStart = first;
    for (std::size_t i = first + 1; i <= end; ++i) {
        if (i == end || orders[i] != orders[runStart]) {
            // Reaching end closes the last run. Styles 9, 9, 4 from first = 0 give batches (0, 9,
            // 2) and (2, 4, 1) as offset, style and total.
            if (i > runStart)
                batches.emplace_back(int(runStart), atomBuffersStyleOfOrder(orders[runStart]), int(i - runStart));
            runStart = i;
        }
    }
}

// Counts the transparent records and takes that many from the front as the transparent part. It
// does not look for them, so the records must already be sorted with the transparent ones leading;
// otherwise records would land in the wrong table.
template <typename Batch, typename IsTransparent, typename StyleOf>
void atomBuffersCutTables(const AtomInstanceRec *records, std::size_t count, IsTransparent isTransparent,
                          StyleOf styleOf, std::vector<Batch> &transparent, std::vector<Batch> &opaque,
                          unsigned &transparentCount)
{
    std::vector<std::size_t> transparentInChunk(TQConcurrent::chunkCount(count, kAtomBuffersChunk), 0);
    TQConcurrent::concurrentForChunksOf(
        count, kAtomBuffersChunk, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
            transparentInChunk[chunk] = std::size_t(std::count_if(records + begin, records + end, isTransparent));
        });
    std::size_t leading = 0;
    for (const std::size_t inChunk : transparentInChunk)
        leading += inChunk;
    transparentCount = unsigned(leading);
    atomBuffersAppendBatches(records, 0, leading, styleOf, transparent);
    atomBuffersAppendBatches(records, leading, count, styleOf, opaque);
}

} // namespace

TQGraphicsAtomBuffers::~TQGraphicsAtomBuffers()
{
    // A virtual call from a destructor runs this class's own clear, not an override in a derived
    // class.
    clear();
}

void TQGraphicsAtomBuffers::init()
{
    TQGraphicsObject::init();
    m_total = 0;
    m_isDepthFeedbackWaiting = true;
    // Without an engine both names stay as they are, normally 0. The upload, store and mapping
    // methods test buffer One for 0 and do nothing then.
    const std::shared_ptr<TQPassContext> engine = engineForNames();
    if (!engine)
        return;
    // The 3.2 path draws and sorts the built records: no capture window.
    GLuint names[2] = {};
    const GLsizei count = TQDrawingPath::use320Profile() ? 1 : 2;
    engine->glNames().generateBuffers_count(names, count);
    m_atomDataBufferOne = names[0];
    m_atomDataBufferTwo = names[1];
}

std::shared_ptr<TQGraphicsAtomBuffers> TQGraphicsAtomBuffers::create()
{
    auto buffers = std::make_shared<TQGraphicsAtomBuffers>();
    buffers->init();
    return buffers;
}

void TQGraphicsAtomBuffers::clear()
{
    releaseBuffer(m_atomDataBufferOne);
    releaseBuffer(m_atomDataBufferTwo);
    m_total = 0;
    m_visible = 0;
    m_opaque = 0;
    m_transparent = 0;
    // With the mark cleared, the plain sorts cannot take their early return on the strength of
    // records that are gone.
    m_bufferOneInBuildOrder = false;
    m_recordOrder.reset();
    m_recordStoreCount = 0;
    m_mappedOwnRecords = nullptr;
}

// Replaces the whole store and forgets any earlier reordering, since the new contents define the
// build order. m_total is not set here; it comes from the orderBuilt methods or setTotal.
void TQGraphicsAtomBuffers::uploadRecords_usage(std::span<const AtomInstanceRec> records, GLenum usage)
{
    if (m_atomDataBufferOne == 0)
        return;
    makeGLBufferStore(m_atomDataBufferOne, GLsizeiptr(records.size_bytes()), records.data(), usage);
    m_recordStoreCount = records.size();
    m_recordStoreUsage = usage;
    m_recordOrder.reset();
    m_bufferOneInBuildOrder = true;
}

void TQGraphicsAtomBuffers::makeRecordStore_count_usage(std::size_t count, GLenum usage)
{
    if (m_atomDataBufferOne == 0)
        return;
    // Only the size is fixed here. The build order mark waits for fillRecordStore, because the
    // store has no records yet.
    makeBufferStore(m_atomDataBufferOne, GLsizeiptr(count * sizeof(AtomInstanceRec)), usage);
    m_recordStoreCount = count;
    m_recordStoreUsage = usage;
}

std::span<AtomInstanceRec> TQGraphicsAtomBuffers::mapOwnRecordStore_count_usage(std::size_t count, GLenum usage)
{
    const auto bytes = GLsizeiptr(count * sizeof(AtomInstanceRec));
    if (m_atomDataBufferOne == 0 || makeOwnBufferStore(m_atomDataBufferOne, bytes, usage) == nullptr)
        return {};
    // The count is noted before mapping, so if the mapping fails, a later fill with the same count
    // copies into this store instead of making another.
    m_recordStoreCount = count;
    m_recordStoreUsage = usage;
    glBindBuffer(GL_ARRAY_BUFFER, m_atomDataBufferOne);
    // Read access is needed as well as write, because the records are also sorted in place through
    // this pointer.
    m_mappedOwnRecords =
        static_cast<AtomInstanceRec *>(glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_READ_BIT | GL_MAP_WRITE_BIT));
    // Unbinding does not end the mapping; the pointer stays valid until unmapOwnRecordStore.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_mappedOwnRecords == nullptr)
        return {};
    return {m_mappedOwnRecords, count};
}

// A store made for another count is made anew with the records; records
// written into the mapped store itself are left there.
void TQGraphicsAtomBuffers::fillRecordStore(std::span<const AtomInstanceRec> records)
{
    if (m_atomDataBufferOne == 0)
        return;
    // Both address and count must match for the records to be taken as the mapped ones. There is
    // nothing to copy then, only the mapping to end before the GL can draw from the buffer.
    if (m_mappedOwnRecords != nullptr && records.data() == m_mappedOwnRecords &&
        records.size() == m_recordStoreCount) {
        unmapOwnRecordStore();
        return;
    }
    if (m_recordStoreCount != records.size()) {
        uploadRecords_usage(records, m_recordStoreUsage);
        return;
    }
    // The sizes agree from here on, so the store is overwritten in place. The plain GL copy runs
    // when the parallel one was not possible or its contents were lost.
    if (!copyIntoOwnRecordStore(records)) {
        glBindBuffer(GL_ARRAY_BUFFER, m_atomDataBufferOne);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(records.size_bytes()), records.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    m_recordOrder.reset();
    m_bufferOneInBuildOrder = true;
}

void TQGraphicsAtomBuffers::unmapOwnRecordStore()
{
    m_mappedOwnRecords = nullptr;
    glBindBuffer(GL_ARRAY_BUFFER, m_atomDataBufferOne);
    // Our memory stays in place however the GL answers.
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_recordOrder.reset();
    m_bufferOneInBuildOrder = true;
}

// A store of our own memory has not had its pages touched: they are copied
// into on all cores, through a mapping, so the GL is done with any draw that
// read the store before. False when the store is the GL's own (or cannot be
// mapped), which one copy fills best.
bool TQGraphicsAtomBuffers::copyIntoOwnRecordStore(std::span<const AtomInstanceRec> records)
{
    if (records.empty() || bufferStoreMemory(m_atomDataBufferOne) == nullptr)
        return false;
    glBindBuffer(GL_ARRAY_BUFFER, m_atomDataBufferOne);
    auto *const store = static_cast<AtomInstanceRec *>(
        glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(records.size_bytes()), GL_MAP_WRITE_BIT));
    if (store == nullptr) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return false;
    }
    // The chunks cover separate ranges of the store, so the workers never write to the same
    // record.
    TQConcurrent::concurrentForChunksOf(records.size(), kAtomBuffersChunk,
                                        [&](std::size_t, std::size_t begin, std::size_t end) {
                                            std::copy(records.begin() + std::ptrdiff_t(begin),
                                                      records.begin() + std::ptrdiff_t(end), store + begin);
                                        });
    // GL_FALSE from the unmap means that the contents became undefined while mapped; returning
    // false makes fillRecordStore write them again.
    const bool kept = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return kept;
}

// ---- Orders ---------------------------------------------------------------------------

bool TQGraphicsAtomBuffers::isAtomRecordTransparent(const AtomInstanceRec &record)
{
    return record.depthAlpha < 1.0f || TQGraphicsAtomsManager::isSphereStyleSortedTransparent(record.sphereStyle);
}

bool TQGraphicsAtomBuffers::isEllipsoidRecordTransparent(const AtomInstanceRec &record)
{
    return record.depthAlpha < 1.0f || TQGraphicsAtomsManager::isEllipsoidStyleTransparent(record.ellipsoidStyle);
}

// Uses a temporary TQRecordBuildOrder, so m_recordOrder learns nothing of this move: the sorted
// result itself counts as the build order.
void TQGraphicsAtomBuffers::sortAtomRecords(std::span<AtomInstanceRec> records)
{
    TQRecordBuildOrder().sortRecords(records, atomBuffersSphereOrder());
}

void TQGraphicsAtomBuffers::sortEllipsoidRecords_forDepthFading(std::span<AtomInstanceRec> records, bool depthFading)
{
    TQRecordBuildOrder().sortRecords(records, atomBuffersEllipsoidOrder(depthFading));
}

void TQGraphicsAtomBuffers::orderBuiltAtomRecords(std::span<AtomInstanceRec> records)
{
    orderBuiltAtomRecords_withDrawOrders(
        records, TQRecordBuildOrder::ordersOf(std::span<const AtomInstanceRec>(records), atomDrawOrderOf));
}

std::int64_t TQGraphicsAtomBuffers::atomDrawOrderOf(const AtomInstanceRec &record)
{
    return atomBuffersSphereOrder()(record);
}

int TQGraphicsAtomBuffers::sphereStyleOfDrawOrder(std::int64_t drawOrder)
{
    return atomBuffersStyleOfOrder(drawOrder);
}

// The transparent records (the sort's leading class) and the style of each
// record are read from the order numbers, sorted along with the records, so
// the records are not read again.
void TQGraphicsAtomBuffers::orderBuiltAtomRecords_withDrawOrders(std::span<AtomInstanceRec> records,
                                                                 std::span<const std::int64_t> drawOrders)
{
    m_total = unsigned(records.size());
    // An order list of another length cannot be matched to the records, so the numbers are
    // computed anew from the records.
    if (records.size() != drawOrders.size())
        return orderBuiltAtomRecords(records);
    // Declared outside the block below because drawOrders is made to view it and is read until the
    // tables are cut.
    std::vector<std::int64_t> sortedOrders;
    const std::vector<std::uint32_t> destination = TQRecordBuildOrder().destinationsFor(drawOrders);
    // An empty result is taken as nothing to move, and the given numbers are then used as already
    // sorted.
    if (!destination.empty()) {
        TQRecordBuildOrder().applyDestinations(records, std::span<const std::uint32_t>(destination));
        // destination holds the new place of each old one. Orders 9, 4, 6 with destinations 2, 0,
        // 1 become 4, 6, 9, matching the moved records.
        sortedOrders.resize(drawOrders.size());
        for (std::size_t place = 0; place < drawOrders.size(); ++place)
            sortedOrders[destination[place]] = drawOrders[place];
        drawOrders = sortedOrders;
    }
    // A binary search finds the end of the leading class. It works only because the numbers are
    // sorted, with those below the class offset first.
    const auto leading =
        std::size_t(std::partition_point(drawOrders.begin(), drawOrders.end(), atomBuffersIsOrderInClass) -
                    drawOrders.begin());
    std::vector<TQGraphicsAtomRenderRec> transparent, opaque;
    atomBuffersAppendBatchesOfOrders(drawOrders, 0, leading, transparent);
    atomBuffersAppendBatchesOfOrders(drawOrders, leading, drawOrders.size(), opaque);
    m_transparent = unsigned(leading);
    setAtomTables(std::move(transparent), std::move(opaque));
    // Copies are kept because a fading sort replaces the live tables, and restoreBuildOrder needs
    // the originals.
    m_buildTransparentAtoms = m_transparentAtomShaderTable;
    m_buildOpaqueAtoms = m_opaqueAtomShaderTable;
    // This alone does not let sortAtoms skip its work: the records must also reach buffer One by
    // an upload or fill, which sets m_bufferOneInBuildOrder.
    m_buildOrder = BuildOrder::Atoms;
}

// Sorts without depth fading, then cuts the tables by reading the sorted records again, unlike the
// atom version, which reads them from the order numbers. m_total is set first because the cut uses
// it as its record count.
void TQGraphicsAtomBuffers::orderBuiltEllipsoidRecords(std::span<AtomInstanceRec> records)
{
    m_total = unsigned(records.size());
    sortEllipsoidRecords_forDepthFading(records, false);
    rebuildShaderTablesForEllipsoids(records.data());
    m_buildTransparentEllipsoids = m_transparentEllipsoidShaderTable;
    m_buildOpaqueEllipsoids = m_opaqueEllipsoidShaderTable;
    m_buildOrder = BuildOrder::Ellipsoids;
}

bool TQGraphicsAtomBuffers::needsBuildOrderRestored_depthFading(bool depthFading) const
{
    // Frames with fading never ask for this, since they sort the buffer anyway.
    return !depthFading && !m_bufferOneInBuildOrder;
}

void TQGraphicsAtomBuffers::restoreBuildOrder()
{
    // The buffer is mapped only if m_recordOrder holds a move to undo. The tables below must go
    // back together with the records, as their offsets point into this order.
    if (!m_recordOrder.isBuildOrder())
        withMappedRecords([this](std::span<AtomInstanceRec> records) { m_recordOrder.restoreRecords(records); });
    m_bufferOneInBuildOrder = true;
    // Without a build-time ordering there are no saved tables, and the current ones stay.
    if (m_buildOrder == BuildOrder::Atoms)
        setAtomTables(m_buildTransparentAtoms, m_buildOpaqueAtoms);
    else if (m_buildOrder == BuildOrder::Ellipsoids)
        setEllipsoidTables(m_buildTransparentEllipsoids, m_buildOpaqueEllipsoids);
}

bool TQGraphicsAtomBuffers::isInBuildDrawOrder(BuildOrder kind) const
{
    // Both parts matter: the tables must come from a build-time ordering of this kind, and buffer
    // One must not have been moved since.
    return m_buildOrder == kind && m_bufferOneInBuildOrder;
}

// The span is valid only during the call to work, which must not keep it. The store must hold at
// least m_total records. Unmapping comes before any draw, as the GL does not draw from a buffer
// mapped this way.
template <typename Work>
void TQGraphicsAtomBuffers::withMappedRecords(Work work)
{
    if (m_total == 0 || m_atomDataBufferOne == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_atomDataBufferOne);
    auto *records = static_cast<AtomInstanceRec *>(glMapBuffer(GL_ARRAY_BUFFER, GL_READ_WRITE));
    if (records) {
        work(std::span<AtomInstanceRec>(records, m_total));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TQGraphicsAtomBuffers::sortAtoms()
{
    // Records ordered at build time stay in order until depth fading.
    if (isInBuildDrawOrder(BuildOrder::Atoms))
        return;
    withMappedRecords([this](std::span<AtomInstanceRec> records) {
        // A single record needs no sorting but still needs its batch. Sorting through the member
        // m_recordOrder, not a temporary, is what lets restoreBuildOrder undo the move.
        if (records.size() > 1)
            m_recordOrder.sortRecords(records, atomBuffersSphereOrder());
        rebuildShaderTablesForAtoms(records.data());
        m_bufferOneInBuildOrder = false;
    });
}

// Uses the same key as sortAtoms but has no early return: the class test reads depthAlpha, so the
// build order cannot be relied on while fading.
void TQGraphicsAtomBuffers::sortAtomsForDepthFading()
{
    withMappedRecords([this](std::span<AtomInstanceRec> records) {
        m_recordOrder.sortRecords(records, atomBuffersSphereOrder());
        rebuildShaderTablesForAtoms(records.data());
        m_bufferOneInBuildOrder = false;
    });
}

void TQGraphicsAtomBuffers::sortEllipsoids()
{
    if (isInBuildDrawOrder(BuildOrder::Ellipsoids))
        return;
    withMappedRecords([this](std::span<AtomInstanceRec> records) {
        // With false, depthAlpha has no part in the order, matching what
        // orderBuiltEllipsoidRecords does at build time.
        m_recordOrder.sortRecords(records, atomBuffersEllipsoidOrder(false));
        rebuildShaderTablesForEllipsoids(records.data());
        m_bufferOneInBuildOrder = false;
    });
}

void TQGraphicsAtomBuffers::sortEllipsoidsForDepthFading()
{
    withMappedRecords([this](std::span<AtomInstanceRec> records) {
        // With true, records below full depthAlpha join the frame styles in front, and higher
        // styles come first within each class.
        m_recordOrder.sortRecords(records, atomBuffersEllipsoidOrder(true));
        rebuildShaderTablesForEllipsoids(records.data());
        m_bufferOneInBuildOrder = false;
    });
}

// ---- Draw batches ------------------------------------------------------------------------

void TQGraphicsAtomBuffers::rebuildShaderTablesForAtoms(const AtomInstanceRec *records)
{
    // Without records the tables and the transparent count stay as they were.
    if (m_total == 0 || !records)
        return;
    std::vector<TQGraphicsAtomRenderRec> transparent, opaque;
    // For sorted styles 8, 8, 3 with the first two transparent, m_transparent becomes 2, the
    // transparent table gets (0, 8, 2) and the opaque one (2, 3, 1).
    atomBuffersCutTables(records, m_total, isAtomRecordTransparent, atomBuffersSphereStyle, transparent, opaque,
                         m_transparent);
    setAtomTables(std::move(transparent), std::move(opaque));
}

// Expects records in an order made by the ellipsoid sort, because the cut takes the transparent
// part from the front by count alone.
void TQGraphicsAtomBuffers::rebuildShaderTablesForEllipsoids(const AtomInstanceRec *records)
{
    if (m_total == 0 || !records)
        return;
    std::vector<TQGraphicsEllipsoidRenderRec> transparent, opaque;
    atomBuffersCutTables(records, m_total, isEllipsoidRecordTransparent, atomBuffersEllipsoidStyle, transparent,
                         opaque, m_transparent);
    setEllipsoidTables(std::move(transparent), std::move(opaque));
}

void TQGraphicsAtomBuffers::setAtomTables(std::vector<TQGraphicsAtomRenderRec> transparent,
                                          std::vector<TQGraphicsAtomRenderRec> opaque)
{
    // The combined table is copied before the parts are moved away. Transparent batches come
    // first, and a style on both sides of the boundary stays as two batches.
    m_combinedAtomShaderTable = transparent;
    m_combinedAtomShaderTable.insert(m_combinedAtomShaderTable.end(), opaque.begin(), opaque.end());
    m_transparentAtomShaderTable = std::move(transparent);
    m_opaqueAtomShaderTable = std::move(opaque);
    m_isDepthFeedbackWaiting = false;
}

// Replaces the three ellipsoid tables together so that they describe the same record order; the
// atom tables are untouched.
void TQGraphicsAtomBuffers::setEllipsoidTables(std::vector<TQGraphicsEllipsoidRenderRec> transparent,
                                               std::vector<TQGraphicsEllipsoidRenderRec> opaque)
{
    m_combinedEllipsoidShaderTable = transparent;
    m_combinedEllipsoidShaderTable.insert(m_combinedEllipsoidShaderTable.end(), opaque.begin(), opaque.end());
    m_transparentEllipsoidShaderTable = std::move(transparent);
    m_opaqueEllipsoidShaderTable = std::move(opaque);
    // New tables end the waiting state that init sets.
    m_isDepthFeedbackWaiting = false;
}
