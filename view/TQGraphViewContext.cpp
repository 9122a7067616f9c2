/*
 * Looks up the widget's context afresh on each call, through a pointer that turns null with the
 * widget.
 */
#include "view/TQGraphViewContext.h"

#include <epoxy/gl.h>

#include <QOpenGLContext>
#include <QOpenGLWidget>

TQGraphViewContext::TQGraphViewContext(QOpenGLWidget *widget)
    : m_widget(widget)
{
}

QOpenGLContext *TQGraphViewContext::openGLContext() const
{
    return m_widget ? m_widget->context() : nullptr;
}

bool TQGraphViewContext::makeCurrent()
{
    if (!m_widget || m_widget->context() == nullptr)
        return false;
    m_widget->makeCurrent();
    // QOpenGLWidget::makeCurrent returns nothing, so success is read back here.
    return QOpenGLContext::currentContext() == m_widget->context();
}
