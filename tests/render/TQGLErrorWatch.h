#pragma once

#include <epoxy/gl.h>

#include "platform/TQLog.h"

#include <QStringList>

#include <gtest/gtest.h>

// Fails the test when the renderer logs a GL error or an incomplete
// framebuffer while it is alive, or an error is still pending when it goes.
class TQGLErrorWatch
{
public:
    TQGLErrorWatch()
    {
        m_previous = TQLog::setProcessLogSink([this](const QString &line) { m_lines.append(line); });
    }
    ~TQGLErrorWatch()
    {
        TQLog::setProcessLogSink(m_previous);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_TRUE(m_lines.isEmpty()) << m_lines.join(QLatin1Char('\n')).toStdString();
    }
    TQGLErrorWatch(const TQGLErrorWatch &) = delete;
    TQGLErrorWatch &operator=(const TQGLErrorWatch &) = delete;

    const QStringList &lines() const { return m_lines; }

private:
    TQLog::Sink m_previous;
    QStringList m_lines;
};
