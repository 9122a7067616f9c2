#pragma once

#include "render/atoms_bonds/BondInstanceRec.h"
#include "render/atoms_bonds/BondOutlineInstanceRec.h"
#include "render/atoms_bonds/SphereBondInstanceRec.h"
#include "render/atoms_bonds/TQGraphicsBondRenderRec.h"
#include "render/atoms_bonds/TQRecordBuildOrder.h"
#include "render/atoms_bonds/TQRecordWriteTask.h"
#include "render/engine/TQGraphicsObject.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

class TQStructure;

// The bond records of one structure and kind (solid, wire or dotted) on the
// GPU. Buffer One holds the records and is what the passes draw: on the 4.1
// path the capture writes its fields there every frame, reading the records
// through buffer Two, a window of a run of them at a time; the sorts reorder
// One and remember where each record was built. On the 3.2 path no buffer Two
// is made. Solid holders keep their outline records the same way. The sorts
// cut the records into draw batches of one style each.
class TQGraphicsBondBuffers : public TQGraphicsObject
{
public:
    TQGraphicsBondBuffers();
    ~TQGraphicsBondBuffers() override;

    // Takes the active engine as creator and gets the buffer names from it.
    void init();
    static std::shared_ptr<TQGraphicsBondBuffers> create();
    // Hands the buffers back and sets total to 0 (totalOutlines and the
    // tables stay).
    void clear();

    // Uploads records into buffer One (GL_DYNAMIC_COPY): their build order;
    // sets total or totalOutlines.
    void uploadBondRecords(std::span<const BondInstanceRec> records);
    void uploadSphereRecords(std::span<const SphereBondInstanceRec> records);
    void uploadOutlineRecords(std::span<const BondOutlineInstanceRec> records);
    // The same for bond and outline records that fill writes straight into
    // the buffers (mapped), so no second array of them is held on the
    // processor; an array stands in when a buffer cannot be mapped. fill may
    // hand the spans to worker threads but returns when they are written.
    using BondRecordFill =
        std::function<void(std::span<BondInstanceRec> records, std::span<BondOutlineInstanceRec> outlines)>;
    void fillBondRecords(std::size_t count, std::size_t outlineCount, const BondRecordFill &fill);
    // The same, written on worker threads while the caller goes on with other
    // work: the stores are made and mapped now, and the holder is finished
    // (its records taken, the stores unmapped) by finishFillingRecords on the
    // GL thread, which must come before anything reads the holder's counts,
    // tables or buffers. A holder cleared or released unfinished waits for
    // the writing first. Falls back to fillBondRecords when a store cannot
    // be mapped.
    void beginFillingBondRecords(std::size_t count, std::size_t outlineCount, BondRecordFill fill);
    bool isFillingRecords() const { return m_pendingFill != nullptr; }
    // False when the writing failed: the holder then draws nothing.
    bool finishFillingRecords();

    // Map buffer One, sort its records in place, rebuild the tables; nothing
    // for an empty holder.
    void sortForDepthFading();
    void sortStandard();
    void sortSpheresForDepthFading();
    void sortSpheresStandard();
    void rebuildOutlinesForDepthFading(bool depthFading);
    void rebuildShaderTablesForBonds(const BondInstanceRec *records);
    void rebuildShaderTablesForSphereBonds(const SphereBondInstanceRec *records);

    // The orders and cuts themselves, on records in processor memory.
    static bool isBondRecordTransparent(const BondInstanceRec &record);
    static bool isSphereRecordTransparent(const SphereBondInstanceRec &record);
    static bool isOutlineRecordTransparent(const BondOutlineInstanceRec &record);
    static void sortBondRecords_forDepthFading(std::span<BondInstanceRec> records, bool depthFading);
    static void sortSphereRecords_forDepthFading(std::span<SphereBondInstanceRec> records, bool depthFading);
    static void sortOutlineRecordsForDepthFading(std::span<BondOutlineInstanceRec> records);
    struct BatchTables {
        std::vector<TQGraphicsBondRenderRec> transparent;
        std::vector<TQGraphicsBondRenderRec> opaque;
        unsigned transparentCount = 0;
    };
    static BatchTables bondBatches(std::span<const BondInstanceRec> records);
    static BatchTables sphereBatches(std::span<const SphereBondInstanceRec> records);
    static BatchTables outlineBatches(std::span<const BondOutlineInstanceRec> records);

    // Build order. Records are built in style order, which is the order
    // either sort gives while their opacities are the builder's: buffer One
    // then needs no sort. A frame without depth fading draws the records in
    // build order, so after a fading sort moved them they are put back first
    // (the capture rewrites only its fields, wherever a record stands).
    bool isBuiltInStyleOrder() const { return m_builtInStyleOrder; }
    bool isSortedAsBuilt(bool depthFading) const;
    bool needsBuildOrderRestored_depthFading(bool depthFading) const;
    bool needsOutlineBuildOrderRestored_depthFading(bool depthFading) const;
    void restoreBuildOrder();
    void restoreOutlineBuildOrder();
    const TQRecordBuildOrder &recordOrder() const { return m_recordOrder; }
    const TQRecordBuildOrder &outlineOrder() const { return m_outlineOrder; }
    // The capture wrote buffer One's opacities.
    void didCaptureFeedbackFields();

    GLuint bondDataBufferOne() const { return m_bondDataBufferOne; }
    GLuint bondDataBufferTwo() const { return m_bondDataBufferTwo; }
    GLuint bondOutlineDataBufferOne() const { return m_bondOutlineDataBufferOne; }
    GLuint bondOutlineDataBufferTwo() const { return m_bondOutlineDataBufferTwo; }
    GLuint bondLabelBuffer() const { return m_bondLabelBuffer; }
    // The widest cylinder among the uploaded bond records.
    float largestBondRadius() const { return m_largestBondRadius; }
    unsigned total() const { return m_total; }
    void setTotal(unsigned total) { m_total = total; }
    unsigned transparent() const { return m_transparent; }
    void setTransparent(unsigned transparent) { m_transparent = transparent; }
    unsigned opaque() const { return m_opaque; }
    void setOpaque(unsigned opaque) { m_opaque = opaque; }
    unsigned totalOutlines() const { return m_totalOutlines; }
    void setTotalOutlines(unsigned total) { m_totalOutlines = total; }
    unsigned transparentOffset() const { return m_transparentOffset; }
    unsigned opaqueOffset() const { return m_opaqueOffset; }
    unsigned transparentOutlines() const { return m_transparentOutlines; }
    unsigned opaqueOutlines() const { return m_opaqueOutlines; }
    std::shared_ptr<TQStructure> structure() const { return m_structure.lock(); }
    void setStructure(const std::shared_ptr<TQStructure> &structure) { m_structure = structure; }

    const std::vector<TQGraphicsBondRenderRec> &transparentShaderTable() const { return m_transparentShaderTable; }
    const std::vector<TQGraphicsBondRenderRec> &opaqueShaderTable() const { return m_opaqueShaderTable; }
    const std::vector<TQGraphicsBondRenderRec> &transparentOutlineShaderTable() const
    {
        return m_transparentOutlineShaderTable;
    }
    const std::vector<TQGraphicsBondRenderRec> &opaqueOutlineShaderTable() const
    {
        return m_opaqueOutlineShaderTable;
    }
    void setShaderTables(BatchTables tables);
    void setOutlineShaderTables(BatchTables tables);

private:
    template <typename Record, typename Work>
    void withMappedBuffer(GLuint buffer, unsigned count, Work work);
    template <typename Record>
    static bool isInStyleOrder(std::span<const Record> records);
    void uploadToBuffer(GLuint one, const void *data, GLsizeiptr bytes);
    void *mapForFilling(GLuint buffer, GLsizeiptr bytes);
    static bool unmapFilled(GLuint buffer);
    // What the holder keeps of its bond records besides them, found in one
    // look over them (GL-free, so a worker thread can take it).
    struct RecordsTaken {
        float largestRadius = 0.0f;
        bool inStyleOrder = false;
        BatchTables tables;
    };
    static RecordsTaken recordsTakenOf(std::span<const BondInstanceRec> records);
    void takeBondRecords(std::span<const BondInstanceRec> records);
    void takeBondRecords(std::size_t count, RecordsTaken taken);
    bool mapBothForFilling(std::size_t count, std::size_t outlineCount, BondInstanceRec *&records,
                           BondOutlineInstanceRec *&outlines);
    void takeFilledStores(std::size_t count, std::size_t outlineCount, RecordsTaken taken);
    void abandonPendingFill();
    void takeOutlineBuildOrder();
    void rememberBuildOrder(bool inStyleOrder, BatchTables tables);
    void sortBondsInBufferOne(bool depthFading);
    void sortSpheresInBufferOne(bool depthFading);

    GLuint m_bondDataBufferOne = 0;
    GLuint m_bondDataBufferTwo = 0;
    GLuint m_bondOutlineDataBufferOne = 0;
    GLuint m_bondOutlineDataBufferTwo = 0;
    GLuint m_bondLabelBuffer = 0;
    float m_largestBondRadius = 0.0f;
    unsigned m_total = 0;
    unsigned m_transparent = 0;
    unsigned m_opaque = 0;
    unsigned m_totalOutlines = 0;
    unsigned m_transparentOffset = 0;
    unsigned m_opaqueOffset = 0;
    unsigned m_transparentOutlines = 0;
    unsigned m_opaqueOutlines = 0;
    bool m_builtInStyleOrder = false;
    bool m_bufferOneInBuildOrder = false;
    bool m_outlinesInBuildOrder = false;
    bool m_feedbackFieldsAsBuilt = false;
    bool m_recordsAreSpheres = false;
    BatchTables m_buildTables;
    TQRecordBuildOrder m_recordOrder;
    TQRecordBuildOrder m_outlineOrder;
    std::weak_ptr<TQStructure> m_structure;
    std::vector<TQGraphicsBondRenderRec> m_transparentShaderTable;
    std::vector<TQGraphicsBondRenderRec> m_opaqueShaderTable;
    std::vector<TQGraphicsBondRenderRec> m_transparentOutlineShaderTable;
    std::vector<TQGraphicsBondRenderRec> m_opaqueOutlineShaderTable;
    struct PendingFill;
    std::unique_ptr<PendingFill> m_pendingFill;
};
