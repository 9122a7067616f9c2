// The legend and the scale bar over an OpenGL view, as they float over the
// 3-D view: their drawing composed over the OpenGL picture.
#include <epoxy/gl.h>

#include "platform/TQUserDefaults.h"
#include "structure/TQMolecule.h"
#include "tests/view/TQLegendTestSupport.h"
#include "view/TQLegendView.h"
#include "view/TQScaleBar.h"
#include "view/TQScaleBarGraphView.h"
#include "view/TQScaleBarView.h"

#include <QApplication>
#include <QOpenGLWidget>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An OpenGL view cleared to navy at 40 pixels per Angstrom, showing one
// structure.
class TQLegendGLStandIn : public QOpenGLWidget, public TQScaleBarGraphView
{
public:
    QWidget *overlayHostWidget() override { return this; }
    double scale() const override { return 40.0; }
    double backingScaleFactor() const override { return 1.0; }
    std::optional<QColor> hiliteColor() const override { return QColor(Qt::white); }
    // With more than one base class, the address a void pointer holds depends on the type it was
    // converted from. The cast fixes it to the QWidget part, so senders compared by address match.
    const void *notificationSender() const override { return static_cast<const QWidget *>(this); }
    std::vector<std::shared_ptr<TQStructure>> visibleStructures() const override { return {structure}; }

    std::shared_ptr<TQStructure> structure = TQMolecule::create();
    // Counts paints, so the test can wait for a picture that has really been drawn.
    int frames = 0;

protected:
    void paintGL() override
    {
        ++frames;
        // Half blue becomes 128 in an 8-bit channel, the navy that the last checks compare
        // exactly.
        glClearColor(0.0f, 0.0f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

using TQLegendOverGLViewTest = TQLegendTestEnvironment;

TEST_F(TQLegendOverGLViewTest, LegendAndScaleBarComposeOverTheOpenGLPicture)
{
    // Registered before the scale bar is made, so its settings start from the factory values.
    TQUserDefaults::standardUserDefaults().registerDefaults(TQScaleBar::factoryDefaults());
    TQLegendGLStandIn view;
    view.resize(400, 300);
    auto *legend = new TQLegendView;
    legend->awakeFromNib();
    legend->setParentView(&view);
    auto *bar = new TQScaleBarView;
    bar->awakeFromNib();
    bar->scaleBar()->setUseOutline(false);
    bar->setGraphView(&view);
    bar->setParentView(&view);
    legend->setLegendRows({rowFor("Fe", Qt::red)});
    legend->show();
    bar->show();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // An exposed window need not have painted its OpenGL content yet, hence the second wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.frames > 0; }));
    TQNotificationCenter::defaultCenter().postNotification(QStringLiteral("GraphViewScaleChanged"),
                                                           view.notificationSender(),
                                                           {{QStringLiteral("scale"), 40.0}});
    // 3 Angstrom at 40 points each: 120 points, docked bottom-right.
    EXPECT_EQ(bar->caption(), QStringLiteral("3 Å"));
    // 60 is half of the 120-point bar, counted from 10 points inside the view's left edge.
    const QPoint barMiddle = bar->mapToParent(QPoint(10 + 60, bar->height() - 15));
    const QPoint disc = legend->mapToParent(QPoint(24, 24));
    QImage image;
    // The picture's colour at a point of the view.
    const auto at = [&image](QPoint point) {
        // A grab on a high-density screen has more pixels than points: at ratio 2, point (24, 24)
        // is read at pixel (48, 48).
        const double ratio = image.devicePixelRatio();
        return image.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
    };
    // Grabs again until the red disc shows, as the overlays may paint later than the OpenGL frame.
    // The last grab stays in image, and the checks below all read that one.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QApplication::processEvents();
        image = view.grab().toImage();
        return at(disc).red() > 200;
    })) << at(disc).name().toStdString();
    // Navy alone would give 128 here, so a low blue shows that the disc covers the picture instead
    // of mixing with it.
    EXPECT_LT(at(disc).blue(), 60);
    const QColor barColor = at(barMiddle);
    // The bar should take the white that hiliteColor returns; navy has no red or green at all.
    EXPECT_GT(barColor.red(), 230) << barColor.name().toStdString();
    EXPECT_GT(barColor.green(), 230) << barColor.name().toStdString();
    // Elsewhere the OpenGL picture shows.
    EXPECT_EQ(at(QPoint(10, 150)), QColor(0, 0, 128));
    // Five points left of the legend the picture is untouched, so the legend paints nothing beyond
    // its own edge there.
    EXPECT_EQ(at(QPoint(legend->x() - 5, legend->y() + 20)), QColor(0, 0, 128));
}

} // namespace
