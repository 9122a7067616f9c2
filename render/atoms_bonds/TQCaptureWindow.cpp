/*
 * Runs records through transform feedback in short runs, copying each run into a window buffer and
 * capturing it back over its source. prepare must have sized the window for the same record size
 * and count before capture is called.
 */
#include "render/atoms_bonds/TQCaptureWindow.h"

#include <algorithm>

std::size_t TQCaptureWindow::recordsPerWindow(std::size_t recordSize, std::size_t count)
{
    // Records of 48 bytes fit 2730 to a window. The inner maximum avoids dividing by zero, and the
    // outer one lets a record larger than the window through.
    const std::size_t fitting = std::max<std::size_t>(1, kWindowBytes / std::max<std::size_t>(1, recordSize));
    return std::min(count, fitting);
}

bool TQCaptureWindow::prepare(GLuint window, std::size_t recordSize, std::size_t count)
{
    if (window == 0)
        return false;
    const auto bytes = GLint(recordsPerWindow(recordSize, count) * recordSize);
    glBindBuffer(GL_COPY_WRITE_BUFFER, window);
    GLint held = -1;
    if (glIsBuffer(window))
        glGetBufferParameteriv(GL_COPY_WRITE_BUFFER, GL_BUFFER_SIZE, &held);
    // The store is replaced only when its size differs, so repeated captures reuse it.
    if (held != bytes)
        glBufferData(GL_COPY_WRITE_BUFFER, bytes, nullptr, GL_STREAM_COPY);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    return true;
}

void TQCaptureWindow::capture(GLuint records, GLuint window, std::size_t recordSize, std::size_t count,
                              void (*checkError)())
{
    const std::size_t perWindow = recordsPerWindow(recordSize, count);
    // 7000 records of 48 bytes go in runs of 2730, 2730 and 1540; a count of 0 runs nothing.
    for (std::size_t first = 0; first < count; first += perWindow) {
        const std::size_t runCount = std::min(perWindow, count - first);
        const auto offset = GLintptr(first * recordSize);
        const auto bytes = GLsizeiptr(runCount * recordSize);
        glBindBuffer(GL_COPY_READ_BUFFER, records);
        glBindBuffer(GL_COPY_WRITE_BUFFER, window);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, offset, 0, bytes);
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        checkError();
        // The same byte range the run was copied from, so each record returns to its place.
        glBindBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0, records, offset, bytes);
        glBeginTransformFeedback(GL_POINTS);
        checkError();
        glDrawArrays(GL_POINTS, 0, GLsizei(runCount));
        checkError();
        glEndTransformFeedback();
        // Unbound before the next run's copy reads the records.
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    }
}
