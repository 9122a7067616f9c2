/*
 * Creates an offscreen OpenGL context, makes it current and binds a square framebuffer with colour
 * and depth, so that later drawing and pixel() work on it. A failure at any of these steps shows
 * in isReady(), which a test has to check before it issues GL calls.
 */
#pragma once

// A current core-profile context with a small framebuffer of its own, for
// tests that draw and read pixels back.
#include <epoxy/gl.h>

#include "render/engine/TQOffscreenGraphicsContext.h"

#include <QSurfaceFormat>

#include <array>
#include <memory>

class OffscreenGLContext
{
public:
    OffscreenGLContext(int majorVersion, int minorVersion, int size)
        : m_size(size)
    {
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setVersion(majorVersion, minorVersion);
        m_context = TQOffscreenGraphicsContext::create(format, nullptr);
        // If creation fails, the null pointer short-circuits the test and no GL function is called
        // without a context.
        m_ready = m_context && m_context->makeCurrent();
        if (m_ready)
            makeFramebuffer();
    }

    ~OffscreenGLContext()
    {
        if (!m_ready)
            return;
        // GL names are deleted in the current context, so this one must still be current here.
        // m_context is a member and outlives the destructor's body.
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteRenderbuffers(2, m_renderbuffers.data());
    }

    bool isReady() const { return m_ready; }
    int size() const { return m_size; }

    // RGBA of the pixel at (x, y), counted from the bottom left.
    std::array<int, 4> pixel(int x, int y) const
    {
        std::array<unsigned char, 4> rgba{};
        // Reads from whichever framebuffer is bound for reading, so a test that binds another must
        // restore this one first.
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

private:
    void makeFramebuffer()
    {
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glGenRenderbuffers(2, m_renderbuffers.data());
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_size, m_size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_size, m_size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
        // Replaces the earlier result: a current context with an incomplete framebuffer counts as
        // not ready.
        m_ready = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glViewport(0, 0, m_size, m_size);
    }

    int m_size;
    bool m_ready = false;
    std::shared_ptr<TQOffscreenGraphicsContext> m_context;
    GLuint m_framebuffer = 0;
    std::array<GLuint, 2> m_renderbuffers{};
};
