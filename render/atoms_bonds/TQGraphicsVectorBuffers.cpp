/*
 * Owns the vector records' GL buffers and tracks whether buffer One is still in build order. An
 * upload sets that flag, a depth sort or clear() drops it, and the refill decision before a
 * capture reads it. uploadRecords() does not set the total, so setTotal() must supply it before
 * sortForDepthFading() maps that many records.
 */
#include "render/atoms_bonds/TQGraphicsVectorBuffers.h"

#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"

#include <algorithm>

TQGraphicsVectorBuffers::~TQGraphicsVectorBuffers()
{
    clear();
}

void TQGraphicsVectorBuffers::init()
{
    TQGraphicsObject::init();
    if (const auto engine = engineForNames()) {
        GLuint names[2] = {0, 0};
        // With one name requested, names[1] stays 0, and uploadRecords() then skips buffer Two.
        engine->glNames().generateBuffers_count(names, TQDrawingPath::use320Profile() ? 1 : 2);
        m_vectorDataBufferOne = names[0];
        m_vectorDataBufferTwo = names[1];
    }
}

std::shared_ptr<TQGraphicsVectorBuffers> TQGraphicsVectorBuffers::create()
{
    auto buffers = std::make_shared<TQGraphicsVectorBuffers>();
    buffers->init();
    return buffers;
}

void TQGraphicsVectorBuffers::clear()
{
    releaseBuffer(m_vectorDataBufferOne);
    releaseBuffer(m_vectorDataBufferTwo);
    m_total = 0;
    m_bufferOneInBuildOrder = false;
}

void TQGraphicsVectorBuffers::uploadRecords(std::span<const AtomVectorInstanceRec> records)
{
    const auto bytes = GLsizeiptr(records.size_bytes());
    for (GLuint buffer : {m_vectorDataBufferOne, m_vectorDataBufferTwo}) {
        if (buffer == 0)
            continue;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, bytes, records.data(), GL_DYNAMIC_COPY);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_bufferOneInBuildOrder = true;
}

unsigned TQGraphicsVectorBuffers::sortRecordsForDepthFading(std::span<AtomVectorInstanceRec> records)
{
    // Faded records come first by rising alpha, then the opaque ones grouped by depth style; ties
    // keep their order. For (alpha, style) pairs (1, 2), (0.7, 1), (1, 0), (0.2, 3) the result is
    // (0.2, 3), (0.7, 1), (1, 0), (1, 2), and the answer is 2, which is also the index of the
    // first opaque record.
    std::stable_sort(records.begin(), records.end(),
                     [](const AtomVectorInstanceRec &a, const AtomVectorInstanceRec &b) {
                         const bool aFaded = a.depthAlpha < 1.0f;
                         const bool bFaded = b.depthAlpha < 1.0f;
                         if (aFaded != bFaded)
                             return aFaded;
                         return aFaded ? a.depthAlpha < b.depthAlpha : a.depthStyle < b.depthStyle;
                     });
    return unsigned(std::count_if(records.begin(), records.end(),
                                  [](const AtomVectorInstanceRec &r) { return r.depthAlpha < 1.0f; }));
}

void TQGraphicsVectorBuffers::sortForDepthFading()
{
    if (m_total == 0 || m_vectorDataBufferOne == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_vectorDataBufferOne);
    auto *mapped = static_cast<AtomVectorInstanceRec *>(glMapBuffer(GL_ARRAY_BUFFER, GL_READ_WRITE));
    if (mapped == nullptr) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return;
    }
    m_transparent = sortRecordsForDepthFading({mapped, m_total});
    m_opaque = m_total - m_transparent;
    // The sort ran in place on the mapped buffer, so the next capture has to restore build order
    // first.
    m_bufferOneInBuildOrder = false;
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
