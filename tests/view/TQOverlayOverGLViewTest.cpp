// The overlay over an OpenGL view, as it floats over the 3-D view, read back
// from the screen; and the puff it can show.
#include <epoxy/gl.h>

#include "view/TQOverlayParentView.h"
#include "view/TQOverlayPuffAnimation.h"
#include "view/TQOverlayView.h"
#include "view/TQRulerView.h"
#include "platform/TQNotificationCenter.h"

#include "model/TQAtom.h"

#include <QApplication>
#include <QOpenGLWidget>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An OpenGL view filled with navy, standing in for the 3-D view.
class TQOverlayGLStandIn : public QOpenGLWidget, public TQOverlayParentView
{
public:
    QWidget *overlayHostWidget() override { return this; }
    double scale() const override { return 50.0; }
    double backingScaleFactor() const override { return devicePixelRatioF(); }
    std::optional<QColor> hiliteColor() const override { return QColor(Qt::white); }
    const void *notificationSender() const override { return this; }
    int frames = 0;
    bool whiteLeftHalf = false;

protected:
    void paintGL() override
    {
        ++frames;
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 128));
        if (whiteLeftHalf)
            painter.fillRect(QRect(0, 0, width() / 2, height()), Qt::white);
    }
};

// The pictures are the widgets' own composition (grab), never the screen's:
// test processes share one display, and another's window may lie on top.
TEST(TQOverlayOverGLViewTest, MarksComposeOverTheOpenGLPicture)
{
    TQOverlayGLStandIn view;
    view.resize(320, 240);
    auto *overlay = new TQOverlayView;
    overlay->awakeFromNib();
    overlay->setParentView(&view);
    overlay->show();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.frames > 0; }));
    const auto atom = TQAtom::create();
    // The view's white highlight colour, its black halo.
    overlay->highlightAtom_atPoint_withRadius_label_color(atom, {160, 120}, 30, QString(), QColor(Qt::white));
    QImage image;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QApplication::processEvents();
        image = view.grab().toImage();
        // Inside the circle: black at alpha 0.75 over navy.
        const QColor inside = image.pixelColor(160, 120);
        return inside.blue() > 10 && inside.blue() < 60;
    })) << image.pixelColor(160, 120).name().toStdString();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(0, 0, 128));
    // The ring in the highlight colour.
    const QColor ring = image.pixelColor(160 + 30, 120);
    EXPECT_GT(ring.red(), 100) << ring.name().toStdString();
}

// The ruler's blurred backdrop is the OpenGL picture behind it, and taking it
// redraws the view a bounded number of times.
TEST(TQOverlayOverGLViewTest, RulerBlursTheOpenGLPictureBehindIt)
{
    TQOverlayGLStandIn view;
    view.whiteLeftHalf = true;
    view.resize(320, 240);
    auto *ruler = new TQRulerView(&view);
    ruler->setGeometry(0, 200, 320, 40);
    ruler->setGraphView(&view);
    ruler->awakeFromNib();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    TQNotificationCenter::defaultCenter().postNotification(QStringLiteral("GraphViewScaleChanged"), &view,
                                                           {{QStringLiteral("scale"), 50.0}});
    QImage image;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QApplication::processEvents();
        image = view.grab().toImage();
        // Across the white edge at x = 160 the blurred backdrop runs from white to navy.
        const QColor left = image.pixelColor(156, 220);
        const QColor right = image.pixelColor(164, 220);
        return left.red() < 250 && left.red() > 128 && right.red() > 5 && right.red() < 128;
    })) << image.pixelColor(156, 220).name().toStdString() << " " << image.pixelColor(164, 220).name().toStdString();
    EXPECT_EQ(image.pixelColor(40, 220), QColor(Qt::white));
    // Reading the picture back draws nothing again.
    const int frames = view.frames;
    ruler->refreshBlurredBackdrop();
    QTest::qWait(100);
    EXPECT_EQ(view.frames, frames);
    // The ruler's ticks over the navy side: white at half alpha.
    EXPECT_GT(image.pixelColor(260, 235).red(), 40) << image.pixelColor(260, 235).name().toStdString();
}

TEST(TQOverlayOverGLViewTest, PuffShowsCentredOnItsPointAndGoesAway)
{
    QWidget host;
    host.resize(300, 200);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    TQOverlayView overlay(&host);
    overlay.awakeFromNib();
    overlay.resize(host.size());
    overlay.showPuffAnimationAtPoint({100, 50});
    TQOverlayPuffAnimation *puff = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<TQOverlayPuffAnimation *>(widget))
            puff = candidate;
    }
    ASSERT_NE(puff, nullptr);
    // The point is 50 up from the overlay's bottom edge.
    const QPoint centre = overlay.mapToGlobal(QPoint(100, 150));
    const int half = TQOverlayPuffAnimation::kSide / 2;
    EXPECT_EQ(puff->geometry().topLeft(), centre - QPoint(half, half));
    EXPECT_EQ(puff->size(), QSize(TQOverlayPuffAnimation::kSide, TQOverlayPuffAnimation::kSide));
    QPointer<TQOverlayPuffAnimation> watched(puff);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 3000));
}

} // namespace
