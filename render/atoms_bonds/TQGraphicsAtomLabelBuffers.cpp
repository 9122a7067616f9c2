/*
 * Creates, fills and releases the GL buffers that hold one set of label records. initWithCapture
 * makes one or two buffer names, uploadRecords then gives them their stores, and copySourceToData
 * can afterwards overwrite the data store with the source. m_total links the last two: the upload
 * sets it and the copy takes its length from it. A buffer name of 0 stands for no buffer, and both
 * upload and copy skip it.
 */
#include "render/atoms_bonds/TQGraphicsAtomLabelBuffers.h"

#include "render/atoms_bonds/AtomLabelInstanceRec.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"

TQGraphicsAtomLabelBuffers::~TQGraphicsAtomLabelBuffers()
{
    clear();
}

void TQGraphicsAtomLabelBuffers::initWithCapture(bool capture)
{
    TQGraphicsObject::init();
    const std::shared_ptr<TQPassContext> engine = engineForNames();
    // Zeroed so that with a count of 1 the second name stays 0, which marks the source buffer as
    // absent.
    GLuint names[2] = {};
    const GLsizei count = capture ? 2 : 1;
    if (engine)
        engine->glNames().generateBuffers_count(names, count);
    else
        glGenBuffers(count, names);
    m_atomLabelDataBuffer = names[0];
    m_atomLabelSourceBuffer = names[1];
}

std::shared_ptr<TQGraphicsAtomLabelBuffers> TQGraphicsAtomLabelBuffers::createWithCapture(bool capture)
{
    auto buffers = std::make_shared<TQGraphicsAtomLabelBuffers>();
    buffers->initWithCapture(capture);
    return buffers;
}

void TQGraphicsAtomLabelBuffers::clear()
{
    releaseBuffer(m_atomLabelDataBuffer);
    releaseBuffer(m_atomLabelSourceBuffer);
    for (GLuint &texture : m_labelTextures)
        releaseTexture(texture);
    m_labelTextures.clear();
    m_batches.clear();
    m_total = 0;
}

void TQGraphicsAtomLabelBuffers::uploadRecords(const std::vector<AtomLabelInstanceRec> &records)
{
    const auto bytes = GLsizeiptr(records.size() * sizeof(AtomLabelInstanceRec));
    for (GLuint buffer : {m_atomLabelDataBuffer, m_atomLabelSourceBuffer}) {
        if (buffer == 0)
            continue;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, bytes, records.empty() ? nullptr : records.data(), GL_DYNAMIC_COPY);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_total = unsigned(records.size());
}

void TQGraphicsAtomLabelBuffers::copySourceToData() const
{
    if (m_atomLabelSourceBuffer == 0 || m_atomLabelDataBuffer == 0 || m_total == 0)
        return;
    glBindBuffer(GL_COPY_READ_BUFFER, m_atomLabelSourceBuffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_atomLabelDataBuffer);
    // Both stores must hold at least m_total records, or GL rejects the copy. With 64-byte
    // records, 10 labels copy 640 bytes.
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0,
                        GLsizeiptr(m_total) * GLsizeiptr(sizeof(AtomLabelInstanceRec)));
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}
