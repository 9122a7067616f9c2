#pragma once

#include "render/engine/TQGraphicsObject.h"

#include <memory>
#include <vector>

class TQStructure;
struct AtomLabelInstanceRec;

// The GPU side of one structure's atom labels: the 64-byte label records, the
// atlas textures and how many records each texture draws.
//
// On the 4.1 path the records live twice: atomLabelSourceBuffer keeps them as
// built (placement edits their directions there) and is what the label
// transform-feedback pass reads; each frame it is copied into
// atomLabelDataBuffer, which receives the captured view-dependent fields and
// is what the draws read. The 3.2 path has no capture and only the data buffer.
class TQGraphicsAtomLabelBuffers : public TQGraphicsObject
{
public:
    TQGraphicsAtomLabelBuffers() = default;
    ~TQGraphicsAtomLabelBuffers() override;

    // Takes the active engine as creator and makes the buffers through it:
    // two with a capture pass, one without.
    void initWithCapture(bool capture);
    static std::shared_ptr<TQGraphicsAtomLabelBuffers> createWithCapture(bool capture);

    // Hands every buffer and texture name to the creator's deferred deletes;
    // total becomes 0.
    void clear();

    // Uploads the records into every buffer of the holder; total becomes
    // their number.
    void uploadRecords(const std::vector<AtomLabelInstanceRec> &records);
    // The buffer placement reads and rewrites: the source buffer when there
    // is one, else the data buffer.
    GLuint recordBuffer() const { return m_atomLabelSourceBuffer != 0 ? m_atomLabelSourceBuffer : m_atomLabelDataBuffer; }
    // Copies the records as built over the data buffer before a capture.
    void copySourceToData() const;

    GLuint atomLabelDataBuffer() const { return m_atomLabelDataBuffer; }
    GLuint atomLabelSourceBuffer() const { return m_atomLabelSourceBuffer; }
    unsigned total() const { return m_total; }
    void setTotal(unsigned total) { m_total = total; }
    const std::vector<GLuint> &labelTextures() const { return m_labelTextures; }
    void setLabelTextures(std::vector<GLuint> textures) { m_labelTextures = std::move(textures); }
    const std::vector<unsigned> &batches() const { return m_batches; }
    void setBatches(std::vector<unsigned> batches) { m_batches = std::move(batches); }
    std::shared_ptr<TQStructure> structure() const { return m_structure.lock(); }
    void setStructure(const std::shared_ptr<TQStructure> &structure) { m_structure = structure; }
    // Below 1 when the atlas drew the glyphs smaller than asked to fit the
    // texture size limit; the draws scale them back up.
    float glyphScale() const { return m_glyphScale; }
    void setGlyphScale(float scale) { m_glyphScale = scale; }

private:
    GLuint m_atomLabelDataBuffer = 0;
    GLuint m_atomLabelSourceBuffer = 0;
    unsigned m_total = 0;
    std::vector<GLuint> m_labelTextures;
    std::vector<unsigned> m_batches;
    std::weak_ptr<TQStructure> m_structure;
    float m_glyphScale = 1.0f;
};
