/*
 * Sets up an offscreen context and a framebuffer that stands for the window, and takes them down
 * again. The constructor makes the GL objects, createEngine must be called separately before there
 * is an engine, and windowPixel reads the finished frame back.
 */
#include "TQTestGraphView.h"

#include "display/TQPlotSpecs.h"
#include "render/engine/TQPixelFormatAttributes.h"
#include "render/frame/TQViewScene.h"

#include <QOpenGLContext>

TQTestGraphView::TQTestGraphView(const std::shared_ptr<TQGraphicsContext> &shareWith, int width, int height)
    : m_context(TQOffscreenGraphicsContext::create(TQPixelFormatAttributes::listB().surfaceFormat(),
                                                   shareWith ? shareWith->openGLContext() : nullptr))
    , m_width(width)
    , m_height(height)
{
    // On failure the context is dropped and the framebuffer id stays 0, so isReady() answers false
    // instead of an exception being thrown.
    if (!m_context || !m_context->makeCurrent()) {
        m_context.reset();
        return;
    }
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glGenRenderbuffers(2, m_renderbuffers.data());
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TQTestGraphView::~TQTestGraphView()
{
    // The engine goes first, while the context it draws in still exists.
    m_engine.reset();
    // Another context may be current by now, and framebuffer names belong to the context that made
    // them, so this one is made current before deleting.
    if (m_context && m_context->makeCurrent()) {
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteRenderbuffers(2, m_renderbuffers.data());
    }
}

void TQTestGraphView::createEngine()
{
    m_engine = TQViewScene::createEngineWithGraphView_profile(this, 0);
    m_engine->setViewportWidth_height(unsigned(m_width), unsigned(m_height));
}

double TQTestGraphView::scale() const
{
    // Answers 0 until setPlotSpecs has supplied an object.
    return m_plotSpecs ? m_plotSpecs->scale() : 0.0;
}

std::array<int, 4> TQTestGraphView::windowPixel(int x, int y) const
{
    std::array<unsigned char, 4> rgba{};
    // Binds only the read target, so the draw binding is untouched. Afterwards the read binding is
    // 0, whatever it was before. The view's context must already be current.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}
