#pragma once

#include "render/atoms_bonds/AtomVectorInstanceRec.h"
#include "render/engine/TQGraphicsObject.h"

#include <memory>
#include <span>

class TQStructure;

// The atom vector records of one structure on the GPU: buffer Two keeps them
// as built, buffer One is what the arrow pass draws (the 4.1 capture lands
// there and the depth sort reorders it). After a depth sort the translucent
// records lead.
class TQGraphicsVectorBuffers : public TQGraphicsObject
{
public:
    TQGraphicsVectorBuffers() = default;
    ~TQGraphicsVectorBuffers() override;

    // Generates buffer One through the creator (the active engine), and
    // buffer Two when the 4.1 capture needs an untouched copy (the 3.2 path
    // draws the built records).
    void init();
    static std::shared_ptr<TQGraphicsVectorBuffers> create();
    // Hands both buffers back to the engine and zeroes the total.
    void clear();

    // Uploads the records into buffer One and, when it exists, buffer Two
    // (dynamic copy).
    void uploadRecords(std::span<const AtomVectorInstanceRec> records);
    // Whether the capture must first refill buffer One from Two: with depth
    // fading (its sort reorders One) or once One was reordered. The capture
    // itself rewrites only its output fields.
    bool needsBuildRecordsCopied_depthFading(bool depthFading) const
    {
        return depthFading || !m_bufferOneInBuildOrder;
    }
    void didCopyBuildRecordsIntoBufferOne() { m_bufferOneInBuildOrder = true; }

    // Reorders buffer One with the translucent records first (the faintest
    // first), then recounts transparent and opaque; nothing when the buffer
    // cannot be mapped.
    void sortForDepthFading();
    // The order itself, on records in processor memory; answers the number
    // of leading translucent records.
    static unsigned sortRecordsForDepthFading(std::span<AtomVectorInstanceRec> records);

    GLuint vectorDataBufferOne() const { return m_vectorDataBufferOne; }
    GLuint vectorDataBufferTwo() const { return m_vectorDataBufferTwo; }
    unsigned transparent() const { return m_transparent; }
    void setTransparent(unsigned count) { m_transparent = count; }
    unsigned opaque() const { return m_opaque; }
    void setOpaque(unsigned count) { m_opaque = count; }
    unsigned total() const { return m_total; }
    void setTotal(unsigned total) { m_total = total; }
    std::shared_ptr<TQStructure> structure() const { return m_structure.lock(); }
    void setStructure(const std::shared_ptr<TQStructure> &structure) { m_structure = structure; }

private:
    GLuint m_vectorDataBufferOne = 0;
    GLuint m_vectorDataBufferTwo = 0;
    unsigned m_transparent = 0;
    unsigned m_opaque = 0;
    unsigned m_total = 0;
    std::weak_ptr<TQStructure> m_structure;
    bool m_bufferOneInBuildOrder = false;
};
