/*
 * Puts bond, dot and outline records into GL buffers, sorts them in place and cuts them into draw
 * batches of one style each. Records arrive as an uploaded array or are written straight into
 * mapped stores, on the calling thread or on workers; in both cases one look over them yields the
 * count, the widest radius and the batch tables of the build order. A later sort maps buffer One,
 * reorders it, recuts the tables and remembers the moves so that the build order can be put back.
 * Flags for build order, style order and untouched opacities decide when a sort can be skipped. A
 * fill begun on workers must be finished on the GL thread before counts, tables or buffers are
 * read.
 */
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"

#include "platform/TQConcurrent.h"
#include "platform/TQLog.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace {

// Dots fainter than this are not drawn; a captured dot style above this
// hides the dot.
constexpr float kFaintestDot = 0.05f;
constexpr int kHiddenDotStyle = 99;

// The passes over a holder's records run in chunks of at least this many
// records, at most this many chunks, on all cores.
constexpr std::size_t kBondBuffersChunkRecords = 16384;
constexpr std::size_t kBondBuffersChunks = 64;

// result(begin, end) for each chunk of [0, count), in chunk order.
template <typename Result, typename ChunkResult>
std::vector<Result> bondBuffersChunkResults(std::size_t count, ChunkResult result)
{
    const std::size_t chunks = TQConcurrent::evenChunkCount(count, kBondBuffersChunkRecords, kBondBuffersChunks);
    std::vector<Result> results(chunks);
    // Each chunk writes only its own slot of the presized vector, so the workers need no lock. The
    // results are returned straight after, so this call has to block until the last chunk is done.
    TQConcurrent::concurrentForEvenChunks(count, chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        results[chunk] = result(begin, end);
    });
    return results;
}

// The widest radius, zero at least: chunk maxima taken in order give the
// value of one pass.
float bondBuffersLargestRadius(std::span<const BondInstanceRec> records)
{
    const std::vector<float> largest =
        bondBuffersChunkResults<float>(records.size(), [records](std::size_t begin, std::size_t end) {
            float chunkLargest = 0.0f;
            // Starting from zero makes an empty range or negative radii give 0. A NaN radius
            // compares false in std::max and leaves the maximum as it was.
            for (std::size_t i = begin; i < end; ++i)
                chunkLargest = std::max(chunkLargest, records[i].radius);
            return chunkLargest;
        });
    float widest = 0.0f;
    for (const float chunkLargest : largest)
        widest = std::max(widest, chunkLargest);
    return widest;
}

// The fainter of the two opacities decides for the whole record: with {1.0, 0.4} the result is
// 0.4, and the record counts as transparent.
float bondBuffersLeastAlpha(const float (&alpha)[2])
{
    return std::min(alpha[0], alpha[1]);
}

// The draw order as one number per record, smallest first (ties keep build
// order): transparent records first, then style ascending.
template <typename Record, typename IsTransparent>
auto bondBuffersClassThenStyle(IsTransparent isTransparent)
{
    return [=](const Record &record) {
        // Bit 33 lies beyond the span of a 32-bit style, so the class outweighs the style: a
        // transparent record of style 500 gets 500, an opaque one of style 0 gets 8589934592 and
        // comes later. Within a class the style alone decides.
        return (isTransparent(record) ? 0 : (std::int64_t(1) << 33)) + std::int64_t(record.style);
    };
}

// Returns the same 64-bit type as the class-and-style key, because the lambda in bondBuffersOrder
// returns one or the other and its return type is deduced from both.
template <typename Record>
std::int64_t bondBuffersStyleOrder(const Record &record)
{
    return record.style;
}

// Outlines are ordered by class alone, transparent first; outlineBatches gives them all style 0,
// so there is no style to group by.
std::int64_t bondBuffersOutlineOrder(const BondOutlineInstanceRec &record)
{
    return TQGraphicsBondBuffers::isOutlineRecordTransparent(record) ? 0 : 1;
}

// Without depth fading the opacity is ignored and the style alone orders the records. With it,
// transparent records must lead, because bondBuffersCut finds the transparent part as a prefix.
template <typename Record>
auto bondBuffersOrder(bool depthFading)
{
    return [depthFading](const Record &record) {
        if (!depthFading)
            return bondBuffersStyleOrder(record);
        if constexpr (std::is_same_v<Record, BondInstanceRec>)
            return bondBuffersClassThenStyle<Record>(TQGraphicsBondBuffers::isBondRecordTransparent)(record);
        else
            return bondBuffersClassThenStyle<Record>(TQGraphicsBondBuffers::isSphereRecordTransparent)(record);
    };
}

// Maximal runs of equal style over [first, end), leaving out hidden records.
template <typename Record, typename IsHidden, typename StyleOf>
void bondBuffersAppendRuns(std::span<const Record> records, std::size_t first, std::size_t end, IsHidden isHidden,
                           StyleOf styleOf, std::vector<TQGraphicsBondRenderRec> &batches)
{
    // Styles 2, 2, 5, 5, 5 with the fourth record hidden give the batches (0, 2, 2), (2, 5, 1) and
    // (4, 5, 1), as first record, style and count. A hidden record splits a run even between equal
    // styles. The first index counts from the start of the holder's records, not from the start of
    // this part.
    std::size_t i = first;
    while (i < end) {
        if (isHidden(records[i])) {
            ++i;
            continue;
        }
        const int style = styleOf(records[i]);
        std::size_t runEnd = i + 1;
        while (runEnd < end && !isHidden(records[runEnd]) && styleOf(records[runEnd]) == style)
            ++runEnd;
        batches.emplace_back(int(i), style, int(runEnd - i));
        i = runEnd;
    }
}

// The leading transparent part and the opaque rest, each cut into runs.
template <typename Record, typename IsTransparent, typename HiddenIn, typename HiddenOut, typename StyleOf>
TQGraphicsBondBuffers::BatchTables bondBuffersCut(std::span<const Record> records, IsTransparent isTransparent,
                                                  HiddenIn hiddenInTransparent, HiddenOut hiddenInOpaque,
                                                  StyleOf styleOf)
{
    TQGraphicsBondBuffers::BatchTables tables;
    // Only the unbroken run of transparent records at the front is counted. A transparent record
    // standing behind an opaque one falls into the opaque part, so the records should be sorted by
    // class before the cut when fading matters.
    const auto leading = std::size_t(
        std::find_if_not(records.begin(), records.end(), isTransparent) - records.begin());
    // Hidden records are included in this count, so it can exceed the sum of the counts in the
    // transparent batches.
    tables.transparentCount = unsigned(leading);
    bondBuffersAppendRuns(records, 0, leading, hiddenInTransparent, styleOf, tables.transparent);
    bondBuffersAppendRuns(records, leading, records.size(), hiddenInOpaque, styleOf, tables.opaque);
    return tables;
}

const auto kBondBuffersNothingHidden = [](const auto &) { return false; };

} // namespace

// The stores of a fill that runs on worker threads, and what the workers
// take of the records once written.
struct TQGraphicsBondBuffers::PendingFill {
    // The counts wait here because the holder's own totals are set only once the fill is finished.
    std::size_t count = 0;
    std::size_t outlineCount = 0;
    // Written by the worker and read by the GL thread only after the task has been waited for.
    RecordsTaken taken;
    TQRecordWriteTask task;
};

// Constructor and destructor are defined here, where PendingFill is a complete type: the
// unique_ptr member cannot destroy it from the header's forward declaration.
TQGraphicsBondBuffers::TQGraphicsBondBuffers() = default;

TQGraphicsBondBuffers::~TQGraphicsBondBuffers()
{
    clear();
}

// The 3.2 path sorts and draws the records as built: no capture windows.
void TQGraphicsBondBuffers::init()
{
    TQGraphicsObject::init();
    m_total = 0;
    const std::shared_ptr<TQPassContext> engine = engineForNames();
    // With no engine no names are made. They stay 0 in a new holder, which mapBothForFilling and
    // withMappedBuffer take as having no buffer.
    if (!engine)
        return;
    if (TQDrawingPath::use320Profile()) {
        GLuint names[2] = {};
        engine->glNames().generateBuffers_count(names, 2);
        m_bondDataBufferOne = names[0];
        m_bondOutlineDataBufferOne = names[1];
        return;
    }
    GLuint names[4] = {};
    engine->glNames().generateBuffers_count(names, 4);
    m_bondDataBufferOne = names[0];
    m_bondDataBufferTwo = names[1];
    m_bondOutlineDataBufferOne = names[2];
    m_bondOutlineDataBufferTwo = names[3];
}

std::shared_ptr<TQGraphicsBondBuffers> TQGraphicsBondBuffers::create()
{
    auto buffers = std::make_shared<TQGraphicsBondBuffers>();
    buffers->init();
    return buffers;
}

void TQGraphicsBondBuffers::clear()
{
    // Has to come before the buffers are released, since workers may still be writing into their
    // mapped memory.
    abandonPendingFill();
    releaseBuffer(m_bondDataBufferOne);
    releaseBuffer(m_bondDataBufferTwo);
    releaseBuffer(m_bondOutlineDataBufferOne);
    releaseBuffer(m_bondOutlineDataBufferTwo);
    releaseBuffer(m_bondLabelBuffer);
    m_total = 0;
    // With these flags down, isSortedAsBuilt stays false until new records are taken.
    m_bufferOneInBuildOrder = false;
    m_outlinesInBuildOrder = false;
    m_recordOrder.reset();
    m_outlineOrder.reset();
}

// ---- Upload ----------------------------------------------------------------------------

void TQGraphicsBondBuffers::uploadToBuffer(GLuint one, const void *data, GLsizeiptr bytes)
{
    makeGLBufferStore(one, bytes, data, GL_DYNAMIC_COPY);
}

// An empty upload leaves the old store alone and only takes the new count of 0.
void TQGraphicsBondBuffers::uploadBondRecords(std::span<const BondInstanceRec> records)
{
    if (!records.empty())
        uploadToBuffer(m_bondDataBufferOne, records.data(), GLsizeiptr(records.size_bytes()));
    takeBondRecords(records);
}

// What the holder keeps of its bond records: their count, the widest
// cylinder and the batches of the build order.
void TQGraphicsBondBuffers::takeBondRecords(std::span<const BondInstanceRec> records)
{
    takeBondRecords(records.size(), recordsTakenOf(records));
}

// Works on plain memory and calls no GL, so fillBondRecords runs it on the mapped store and
// beginFillingBondRecords runs it inside the task. Empty input gives radius 0, no tables and a
// false inStyleOrder.
TQGraphicsBondBuffers::RecordsTaken TQGraphicsBondBuffers::recordsTakenOf(std::span<const BondInstanceRec> records)
{
    RecordsTaken taken;
    taken.largestRadius = bondBuffersLargestRadius(records);
    if (records.empty())
        return taken;
    taken.inStyleOrder = isInStyleOrder(records);
    taken.tables = bondBatches(records);
    return taken;
}

void TQGraphicsBondBuffers::takeBondRecords(std::size_t count, RecordsTaken taken)
{
    // The total must be set before rememberBuildOrder, because setShaderTables derives the opaque
    // count from it.
    m_total = unsigned(count);
    m_recordsAreSpheres = false;
    m_recordOrder.reset();
    m_largestBondRadius = taken.largestRadius;
    // Without records the previous tables and build order flags remain; a total of 0 is what makes
    // the sorts return early.
    if (count == 0)
        return;
    rememberBuildOrder(taken.inStyleOrder, std::move(taken.tables));
}

void TQGraphicsBondBuffers::fillBondRecords(std::size_t count, std::size_t outlineCount, const BondRecordFill &fill)
{
    // Mapping makes a fresh store for the same buffer names, so workers still writing into the
    // previous one have to end first.
    abandonPendingFill();
    BondInstanceRec *records = nullptr;
    BondOutlineInstanceRec *outlines = nullptr;
    if (!mapBothForFilling(count, outlineCount, records, outlines)) {
        std::vector<BondInstanceRec> recordArray(count);
        std::vector<BondOutlineInstanceRec> outlineArray(outlineCount);
        fill(recordArray, outlineArray);
        uploadBondRecords(recordArray);
        uploadOutlineRecords(outlineArray);
        return;
    }
    fill(std::span<BondInstanceRec>(records, count), std::span<BondOutlineInstanceRec>(outlines, outlineCount));
    // The records are examined while the store is still mapped; takeFilledStores then unmaps it,
    // and the pointers are dead from there on.
    takeFilledStores(count, outlineCount, recordsTakenOf(std::span<const BondInstanceRec>(records, count)));
}

void TQGraphicsBondBuffers::beginFillingBondRecords(std::size_t count, std::size_t outlineCount, BondRecordFill fill)
{
    abandonPendingFill();
    BondInstanceRec *records = nullptr;
    BondOutlineInstanceRec *outlines = nullptr;
    if (!mapBothForFilling(count, outlineCount, records, outlines)) {
        // The fallback writes everything before returning and leaves no pending fill, so a later
        // finishFillingRecords returns true at once.
        fillBondRecords(count, outlineCount, fill);
        return;
    }
    auto pending = std::make_unique<PendingFill>();
    pending->count = count;
    pending->outlineCount = outlineCount;
    // The task keeps a plain pointer to the heap object. Moving the unique_ptr into m_pendingFill,
    // and out again later, does not change that address. The task does not capture the holder
    // itself.
    PendingFill *const writing = pending.get();
    // fill is moved into the task because it has to outlive this call.
    writing->task.start([writing, records, outlines, fill = std::move(fill)] {
        const std::span<BondInstanceRec> recordSpan(records, writing->count);
        fill(recordSpan, std::span<BondOutlineInstanceRec>(outlines, writing->outlineCount));
        writing->taken = recordsTakenOf(recordSpan);
    });
    m_pendingFill = std::move(pending);
}

bool TQGraphicsBondBuffers::finishFillingRecords()
{
    if (!m_pendingFill)
        return true;
    // Taking the fill out of the member first means isFillingRecords is false from here on,
    // whether the writing succeeded or not.
    const std::unique_ptr<PendingFill> pending = std::move(m_pendingFill);
    try {
        pending->task.wait();
    } catch (...) {
        // Whatever was written is not drawn: the holder stays empty.
        if (pending->count > 0)
            unmapFilled(m_bondDataBufferOne);
        if (pending->outlineCount > 0)
            unmapFilled(m_bondOutlineDataBufferOne);
        // Sets the total and the widest radius to 0, so the sorts find nothing to do.
        takeBondRecords(0, {});
        m_totalOutlines = 0;
        TQLog::processLog(QStringLiteral("TQGraphicsBondBuffers - bond records could not be written"));
        return false;
    }
    // Runs on the calling thread because it unmaps the stores, which needs the GL context.
    takeFilledStores(pending->count, pending->outlineCount, std::move(pending->taken));
    return true;
}

// A fill left unfinished: its workers write into the mapped stores, which
// must outlive them. The stores stay mapped until they are deleted.
void TQGraphicsBondBuffers::abandonPendingFill()
{
    if (!m_pendingFill)
        return;
    const std::unique_ptr<PendingFill> pending = std::move(m_pendingFill);
    try {
        pending->task.wait();
    } catch (...) {
        // Nothing of it is kept.
    }
    // The total may still be that of earlier records whose store was replaced for this fill, so it
    // no longer describes the buffer.
    m_total = 0;
}

// Both stores made and mapped; false (neither left mapped) when either
// cannot be.
bool TQGraphicsBondBuffers::mapBothForFilling(std::size_t count, std::size_t outlineCount, BondInstanceRec *&records,
                                              BondOutlineInstanceRec *&outlines)
{
    const GLuint built = m_bondDataBufferOne;
    const GLuint builtOutlines = m_bondOutlineDataBufferOne;
    const GLsizeiptr bytes = GLsizeiptr(count * sizeof(BondInstanceRec));
    const GLsizeiptr outlineBytes = GLsizeiptr(outlineCount * sizeof(BondOutlineInstanceRec));
    // A count of zero is not mapped at all, since GL refuses a mapping of zero length; the pointer
    // is then null without that being a failure.
    records = count > 0 && built != 0 ? static_cast<BondInstanceRec *>(mapForFilling(built, bytes)) : nullptr;
    outlines = outlineCount > 0 && builtOutlines != 0
                   ? static_cast<BondOutlineInstanceRec *>(mapForFilling(builtOutlines, outlineBytes))
                   : nullptr;
    // Null counts as a failure only where records were asked for: 500 bonds and 0 outlines succeed
    // with outlines null, while 500 bonds and 20 outlines with only one store mapped fail.
    if ((count == 0 || records != nullptr) && (outlineCount == 0 || outlines != nullptr))
        return true;
    // A store that did get mapped is unmapped again, because the caller falls back to uploading
    // into the same buffers.
    if (records != nullptr)
        unmapFilled(built);
    if (outlines != nullptr)
        unmapFilled(builtOutlines);
    records = nullptr;
    outlines = nullptr;
    return false;
}

void TQGraphicsBondBuffers::takeFilledStores(std::size_t count, std::size_t outlineCount, RecordsTaken taken)
{
    takeBondRecords(count, std::move(taken));
    m_totalOutlines = unsigned(outlineCount);
    if (outlineCount > 0)
        takeOutlineBuildOrder();
    // Two separate results rather than one joined condition, so that the outline store is unmapped
    // even when the bond store reports a loss. A count of zero was not mapped and must not be
    // unmapped.
    const bool recordsKept = count == 0 || unmapFilled(m_bondDataBufferOne);
    const bool outlinesKept = outlineCount == 0 || unmapFilled(m_bondOutlineDataBufferOne);
    if (!recordsKept || !outlinesKept)
        TQLog::processLog(QStringLiteral("TQGraphicsBondBuffers - bond records were lost on upload"));
}

// A fresh store of the size, mapped for writing (and reading back what was
// written); null when the GL gives no mapping. A store of our own memory is
// not cleared first, and its pages are first touched by the threads that
// write the records.
void *TQGraphicsBondBuffers::mapForFilling(GLuint buffer, GLsizeiptr bytes)
{
    makeBufferStore(buffer, bytes, GL_DYNAMIC_COPY);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Read access is needed besides write access because recordsTakenOf reads the records back
    // through this pointer.
    void *mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_READ_BIT | GL_MAP_WRITE_BIT);
    // The mapping belongs to the buffer object, not to the binding point, so the pointer stays
    // valid after unbinding.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return mapped;
}

bool TQGraphicsBondBuffers::unmapFilled(GLuint buffer)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // GL returns false when the store's contents were lost while it was mapped; the records in it
    // are then undefined.
    const bool kept = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return kept;
}

void TQGraphicsBondBuffers::uploadSphereRecords(std::span<const SphereBondInstanceRec> records)
{
    // Set before rememberBuildOrder, as for bonds, for the sake of the opaque count. The widest
    // radius is left alone, since it is taken from bond records only.
    m_total = unsigned(records.size());
    m_recordsAreSpheres = true;
    m_recordOrder.reset();
    if (records.empty())
        return;
    uploadToBuffer(m_bondDataBufferOne, records.data(), GLsizeiptr(records.size_bytes()));
    rememberBuildOrder(isInStyleOrder(records), sphereBatches(records));
}

void TQGraphicsBondBuffers::uploadOutlineRecords(std::span<const BondOutlineInstanceRec> records)
{
    m_totalOutlines = unsigned(records.size());
    if (records.empty())
        return;
    uploadToBuffer(m_bondOutlineDataBufferOne, records.data(), GLsizeiptr(records.size_bytes()));
    // No outline batches are cut here; rebuildOutlinesForDepthFading makes them for the mode being
    // drawn.
    takeOutlineBuildOrder();
}

void TQGraphicsBondBuffers::takeOutlineBuildOrder()
{
    m_outlinesInBuildOrder = true;
    m_outlineOrder.reset();
}

// Each chunk checks its own records and the step into the next chunk.
template <typename Record>
bool TQGraphicsBondBuffers::isInStyleOrder(std::span<const Record> records)
{
    const auto styleBefore = [](const Record &a, const Record &b) { return a.style < b.style; };
    // One char per chunk rather than bool: std::vector<bool> packs its elements into shared words,
    // and chunks writing neighbouring bits at once would race.
    const std::vector<char> sorted =
        bondBuffersChunkResults<char>(records.size(), [&](std::size_t begin, std::size_t end) {
            // With chunks [0, 20000) and [20000, 40000) the first also compares records 19999 and
            // 20000, a pair that neither chunk would otherwise see. The last chunk has no
            // successor, so its end is clamped to 40000.
            const auto last = records.begin() + std::ptrdiff_t(std::min(end + 1, records.size()));
            return char(std::is_sorted(records.begin() + std::ptrdiff_t(begin), last, styleBefore));
        });
    return std::all_of(sorted.begin(), sorted.end(), [](char chunkSorted) { return chunkSorted != 0; });
}

void TQGraphicsBondBuffers::rememberBuildOrder(bool inStyleOrder, BatchTables tables)
{
    m_builtInStyleOrder = inStyleOrder;
    m_bufferOneInBuildOrder = true;
    m_recordOrder.reset();
    // Only fresh records set this; didCaptureFeedbackFields clears it for good until the next
    // upload or fill.
    m_feedbackFieldsAsBuilt = true;
    m_buildTables = std::move(tables);
    // Tables of records out of style order are kept but not put to use: isSortedAsBuilt is then
    // false, so the next sort goes ahead and cuts its own.
    if (inStyleOrder)
        setShaderTables(m_buildTables);
}

bool TQGraphicsBondBuffers::needsBuildOrderRestored_depthFading(bool depthFading) const
{
    return !depthFading && !m_bufferOneInBuildOrder;
}

bool TQGraphicsBondBuffers::needsOutlineBuildOrderRestored_depthFading(bool depthFading) const
{
    return !depthFading && !m_outlinesInBuildOrder;
}

void TQGraphicsBondBuffers::restoreBuildOrder()
{
    // The flag can be down although no record has moved, because a sort lowers it regardless of
    // the outcome. Mapping is skipped in that case.
    if (!m_recordOrder.isBuildOrder()) {
        // Both kinds share buffer One, so the kind last taken decides the record type, and with it
        // the stride, used for the mapped memory.
        if (m_recordsAreSpheres)
            withMappedBuffer<SphereBondInstanceRec>(m_bondDataBufferOne, m_total,
                                                    [this](std::span<SphereBondInstanceRec> records) {
                                                        m_recordOrder.restoreRecords(records);
                                                    });
        else
            withMappedBuffer<BondInstanceRec>(m_bondDataBufferOne, m_total, [this](std::span<BondInstanceRec> records) {
                m_recordOrder.restoreRecords(records);
            });
    }
    m_bufferOneInBuildOrder = true;
    // Passes a copy, so m_buildTables is still there for the next restore. Records not built in
    // style order keep the tables of the last sort and need sortStandard or sortSpheresStandard
    // afterwards.
    if (m_builtInStyleOrder)
        setShaderTables(m_buildTables);
}

void TQGraphicsBondBuffers::restoreOutlineBuildOrder()
{
    if (!m_outlineOrder.isBuildOrder())
        withMappedBuffer<BondOutlineInstanceRec>(m_bondOutlineDataBufferOne, m_totalOutlines,
                                                 [this](std::span<BondOutlineInstanceRec> records) {
                                                     m_outlineOrder.restoreRecords(records);
                                                 });
    m_outlinesInBuildOrder = true;
}

// From here on a depth fading sort has to run, since captured opacities can move records between
// the transparent and opaque classes. The sort without fading looks at styles only and can still
// be skipped.
void TQGraphicsBondBuffers::didCaptureFeedbackFields()
{
    m_feedbackFieldsAsBuilt = false;
}

// Records as built and in style order stay in that order under either sort
// while their opacities are the builder's 1.0: nothing to map or cut.
bool TQGraphicsBondBuffers::isSortedAsBuilt(bool depthFading) const
{
    return m_builtInStyleOrder && m_bufferOneInBuildOrder && (!depthFading || m_feedbackFieldsAsBuilt);
}

// ---- Orders ------------------------------------------------------------------------------

bool TQGraphicsBondBuffers::isBondRecordTransparent(const BondInstanceRec &record)
{
    return bondBuffersLeastAlpha(record.tfAlpha) < 1.0f;
}

bool TQGraphicsBondBuffers::isSphereRecordTransparent(const SphereBondInstanceRec &record)
{
    return record.tfAlpha < 1.0f;
}

bool TQGraphicsBondBuffers::isOutlineRecordTransparent(const BondOutlineInstanceRec &record)
{
    return bondBuffersLeastAlpha(record.tfAlpha) < 1.0f;
}

void TQGraphicsBondBuffers::sortBondRecords_forDepthFading(std::span<BondInstanceRec> records, bool depthFading)
{
    // A temporary order object does the sorting, so the moves are forgotten. The sorts of buffer
    // One use m_recordOrder instead, which can undo them.
    TQRecordBuildOrder().sortRecords(records, bondBuffersOrder<BondInstanceRec>(depthFading));
}

void TQGraphicsBondBuffers::sortSphereRecords_forDepthFading(std::span<SphereBondInstanceRec> records,
                                                             bool depthFading)
{
    TQRecordBuildOrder().sortRecords(records, bondBuffersOrder<SphereBondInstanceRec>(depthFading));
}

void TQGraphicsBondBuffers::sortOutlineRecordsForDepthFading(std::span<BondOutlineInstanceRec> records)
{
    TQRecordBuildOrder().sortRecords(records, bondBuffersOutlineOrder);
}

// ---- Batches -----------------------------------------------------------------------------

TQGraphicsBondBuffers::BatchTables TQGraphicsBondBuffers::bondBatches(std::span<const BondInstanceRec> records)
{
    return bondBuffersCut(records, isBondRecordTransparent, kBondBuffersNothingHidden, kBondBuffersNothingHidden,
                          [](const BondInstanceRec &record) { return int(record.style); });
}

TQGraphicsBondBuffers::BatchTables
TQGraphicsBondBuffers::sphereBatches(std::span<const SphereBondInstanceRec> records)
{
    return bondBuffersCut(
        records, isSphereRecordTransparent,
        [](const SphereBondInstanceRec &record) { return record.tfAlpha < kFaintestDot; },
        [](const SphereBondInstanceRec &record) { return record.tfStyle > kHiddenDotStyle; },
        [](const SphereBondInstanceRec &record) { return int(record.style); });
}

TQGraphicsBondBuffers::BatchTables
TQGraphicsBondBuffers::outlineBatches(std::span<const BondOutlineInstanceRec> records)
{
    // Transparent outlines are left out only when both opacities are exactly 0, so {0, 0.5} is
    // drawn. Opaque ones are left out when both tfStyle values reach 1, so {1, 0} is drawn. With
    // one shared style, only hidden records split the runs.
    return bondBuffersCut(
        records, isOutlineRecordTransparent,
        [](const BondOutlineInstanceRec &record) { return record.tfAlpha[0] == 0.0f && record.tfAlpha[1] == 0.0f; },
        [](const BondOutlineInstanceRec &record) { return std::min(record.tfStyle[0], record.tfStyle[1]) >= 1.0f; },
        [](const BondOutlineInstanceRec &) { return 0; });
}

void TQGraphicsBondBuffers::setShaderTables(BatchTables tables)
{
    m_transparent = tables.transparentCount;
    // The subtraction is capped so the unsigned result cannot wrap: a total of 10 with 3
    // transparent gives 7, and with 12 transparent gives 0 instead of a huge number.
    m_opaque = m_total - std::min(m_total, tables.transparentCount);
    m_transparentShaderTable = std::move(tables.transparent);
    m_opaqueShaderTable = std::move(tables.opaque);
}

void TQGraphicsBondBuffers::setOutlineShaderTables(BatchTables tables)
{
    m_transparentOutlineShaderTable = std::move(tables.transparent);
    m_opaqueOutlineShaderTable = std::move(tables.opaque);
}

// ---- Sorting buffer One ------------------------------------------------------------------

template <typename Record, typename Work>
void TQGraphicsBondBuffers::withMappedBuffer(GLuint buffer, unsigned count, Work work)
{
    // For an empty holder or a missing buffer name the work is not run at all, so whatever it
    // would have rebuilt keeps its old value.
    if (count == 0 || buffer == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    auto *records = static_cast<Record *>(glMapBuffer(GL_ARRAY_BUFFER, GL_READ_WRITE));
    if (records) {
        // The span trusts the given count, which therefore must not exceed the records uploaded to
        // this buffer.
        work(std::span<Record>(records, count));
        // Has to happen before the buffer is drawn from, because GL does not allow drawing from a
        // store mapped this way.
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TQGraphicsBondBuffers::sortBondsInBufferOne(bool depthFading)
{
    if (m_total == 0 || isSortedAsBuilt(depthFading))
        return;
    withMappedBuffer<BondInstanceRec>(m_bondDataBufferOne, m_total, [&](std::span<BondInstanceRec> records) {
        m_recordOrder.sortRecords(records, bondBuffersOrder<BondInstanceRec>(depthFading));
        // The tables are cut from the sorted records while they are still mapped, so that first
        // indices and counts match the new order.
        rebuildShaderTablesForBonds(records.data());
    });
    m_bufferOneInBuildOrder = false;
}

void TQGraphicsBondBuffers::sortSpheresInBufferOne(bool depthFading)
{
    // Same course as for bonds, but with the sphere record type, whose single opacity decides its
    // class and whose batches leave out hidden dots.
    if (m_total == 0 || isSortedAsBuilt(depthFading))
        return;
    withMappedBuffer<SphereBondInstanceRec>(m_bondDataBufferOne, m_total,
                                            [&](std::span<SphereBondInstanceRec> records) {
                                                m_recordOrder.sortRecords(
                                                    records, bondBuffersOrder<SphereBondInstanceRec>(depthFading));
                                                rebuildShaderTablesForSphereBonds(records.data());
                                            });
    m_bufferOneInBuildOrder = false;
}

void TQGraphicsBondBuffers::sortForDepthFading()
{
    sortBondsInBufferOne(true);
}

void TQGraphicsBondBuffers::sortStandard()
{
    sortBondsInBufferOne(false);
}

void TQGraphicsBondBuffers::sortSpheresForDepthFading()
{
    sortSpheresInBufferOne(true);
}

void TQGraphicsBondBuffers::sortSpheresStandard()
{
    sortSpheresInBufferOne(false);
}

void TQGraphicsBondBuffers::rebuildShaderTablesForBonds(const BondInstanceRec *records)
{
    // Returning early keeps the present tables; they are not emptied.
    if (m_total == 0 || !records)
        return;
    setShaderTables(bondBatches(std::span<const BondInstanceRec>(records, m_total)));
}

void TQGraphicsBondBuffers::rebuildShaderTablesForSphereBonds(const SphereBondInstanceRec *records)
{
    if (m_total == 0 || !records)
        return;
    setShaderTables(sphereBatches(std::span<const SphereBondInstanceRec>(records, m_total)));
}

void TQGraphicsBondBuffers::rebuildOutlinesForDepthFading(bool depthFading)
{
    if (m_totalOutlines == 0) {
        // Empties the tables, so batches of earlier outlines are not drawn.
        setOutlineShaderTables({});
        return;
    }
    if (!depthFading) {
        BatchTables tables;
        // Without fading all outlines share style 0 and none is hidden, so one batch does without
        // mapping: 120 outlines give (0, 0, 120).
        tables.opaque.emplace_back(0, 0, int(m_totalOutlines));
        setOutlineShaderTables(std::move(tables));
        return;
    }
    withMappedBuffer<BondOutlineInstanceRec>(m_bondOutlineDataBufferOne, m_totalOutlines,
                                             [&](std::span<BondOutlineInstanceRec> records) {
                                                 m_outlineOrder.sortRecords(records, bondBuffersOutlineOrder);
                                                 // Must follow the sort, since the cut takes only the
                                                 // leading transparent records as the transparent
                                                 // part.
                                                 setOutlineShaderTables(outlineBatches(records));
                                             });
    // Tells needsOutlineBuildOrderRestored_depthFading that a later frame without fading has to
    // put the outlines back first.
    m_outlinesInBuildOrder = false;
}
