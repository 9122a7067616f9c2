#pragma once

#include "render/engine/TQGraphicsContext.h"

#include <QPointer>

class QOpenGLWidget;

// The context of a graph view widget as its engine sees it: the widget's own
// context, made current with the widget's framebuffer bound. Once the widget
// is gone (or has no context yet) it cannot be made current.
class TQGraphViewContext final : public TQGraphicsContext
{
public:
    explicit TQGraphViewContext(QOpenGLWidget *widget);

    QOpenGLContext *openGLContext() const override;
    bool makeCurrent() override;

private:
    QPointer<QOpenGLWidget> m_widget;
};
