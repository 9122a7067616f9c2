/*
 * Checks the colour controls: the popover that sets a colour on a target object, the swatch
 * buttons, and the functions that tint button icons. The popover tests build a stand-alone view,
 * hand it to a controller and click buttons found by tag, then look at the target's property and
 * the notices sent. The drawing tests render buttons or icons to images and compare single pixels.
 * The target class is declared in a source file with Q_OBJECT, so the moc include at the end is
 * required.
 */
#include "library/AlternateImageTint.h"
#include "library/TQColorButton.h"
#include "library/TQColorPopoverController.h"
#include "library/TQPresetColorButton.h"
#include "library/TQRoundColorButton.h"
#include "platform/TQNotificationCenter.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What a colour popover sets its colour on.
class ColorControlsTarget : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor bondColor MEMBER bondColor)

public:
    // The controller is told the property's name as a string, so the key used in the tests must
    // match the Q_PROPERTY. Grey differs from the colours applied later.
    QColor bondColor = Qt::gray;
};

// The popover's view as an interface would lay it out: preset buttons
// tagged 1 to 27 (one left out) and the custom colour button, tag 28.
QWidget *colorControlsPopoverView()
{
    // Returned without a parent, so the caller owns it and, through it, the buttons.
    auto *view = new QWidget;
    auto *layout = new QGridLayout(view);
    for (int tag = 1; tag <= 28; ++tag) {
        // The gap makes the controller cope with a tag that has no button.
        if (tag == 13)
            continue;
        QAbstractButton *button = tag == 28 ? new QPushButton(view) : new TQPresetColorButton(view);
        button->setProperty("tag", tag);
        // Rows of seven: tag 16 lands in row 15 / 7 = 2, column 15 % 7 = 1. The cell of the
        // skipped tag stays empty.
        layout->addWidget(button, (tag - 1) / 7, (tag - 1) % 7);
    }
    return view;
}

QAbstractButton *colorControlsButton(QWidget *view, int tag)
{
    for (QAbstractButton *button : view->findChildren<QAbstractButton *>()) {
        if (button->property("tag").toInt() == tag)
            return button;
    }
    // Reached for the omitted tag 13. Callers use the result unchecked, so they may ask only for
    // tags that exist.
    return nullptr;
}

} // namespace

TEST(TQColorPopoverController, APresetIsSetOnTheTargetAnnouncedAndClosesThePopover)
{
    std::unique_ptr<QWidget> view(colorControlsPopoverView());
    // The view is owned by the test and declared first, so it outlives the controller that works
    // on it.
    TQColorPopoverController controller(view.get());
    ColorControlsTarget target;
    controller.setTargetObject(&target);
    controller.setTargetColorKey(QStringLiteral("bondColor"));

    // The view was built without tooltips or colours, so what is found here was assigned by the
    // controller according to tag.
    EXPECT_EQ(colorControlsButton(view.get(), 6)->toolTip(), QStringLiteral("Blue"));
    EXPECT_EQ(colorControlsButton(view.get(), 23)->toolTip(), QStringLiteral("Very-Light Grey"));
    EXPECT_EQ(colorControlsButton(view.get(), 28)->toolTip(), QStringLiteral("Choose Colour..."));
    EXPECT_EQ(qobject_cast<TQPresetColorButton *>(colorControlsButton(view.get(), 18))->color(), QColor(0, 98, 0));
    EXPECT_EQ(qobject_cast<TQPresetColorButton *>(colorControlsButton(view.get(), 12))->icon().pixmap(32).toImage().pixelColor(5, 5),
              QColor(116, 208, 244));

    std::vector<const void *> announced;
    // Registered with no particular object, since one of the expected notices carries none.
    const auto token = TQNotificationCenter::defaultCenter().addObserver(
        QStringLiteral("ColorChangedInColorPopover"), nullptr,
        [&](const TQNotification &notification) { announced.push_back(notification.object); });

    controller.showRelativeToRect_ofView_preferredEdge(QRect(0, 0, 10, 10), view.get(), TQPopoverController::Edge::MaxY);
    QTest::mouseClick(colorControlsButton(view.get(), 16), Qt::LeftButton);
    EXPECT_EQ(target.bondColor, QColor(128, 64, 0));
    EXPECT_FALSE(controller.isShown());

    // Without a target the notice still goes out, with no object.
    controller.setTargetObject(nullptr);
    controller.applyColor(QColor(Qt::red));
    // An empty colour is ignored: the list ends with two entries, one from the click and one from
    // the red applied without a target.
    controller.applyColor(std::nullopt);
    TQNotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(announced, (std::vector<const void *>{&target, nullptr}));
}

TEST(TQColorPopoverController, TheCustomColourStartsAtTheTargetsColourAndIsApplied)
{
    std::unique_ptr<QWidget> view(colorControlsPopoverView());
    TQColorPopoverController controller(view.get());
    ColorControlsTarget target;
    // A colour of its own, so that the panel's starting colour can be traced to the target.
    target.bondColor = QColor(10, 20, 30);
    controller.setTargetObject(&target);
    controller.setTargetColorKey(QStringLiteral("bondColor"));

    QTest::mouseClick(colorControlsButton(view.get(), 28), Qt::LeftButton);
    QColorDialog *panel = TQColorPopoverController::sharedColorPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->currentColor(), QColor(10, 20, 30));
    // The change reaches the target while the panel is still open, with no confirmation.
    panel->setCurrentColor(QColor(200, 100, 50));
    EXPECT_EQ(target.bondColor, QColor(200, 100, 50));
    // The panel is shared and outlasts this test, so it is hidden and cut off from the controller
    // before the controller is destroyed.
    panel->hide();
    panel->disconnect(&controller);
}

TEST(TQColorButton, TheSwatchIsFramedWhiteInsideAndDarkOutside)
{
    for (const bool round : {false, true}) {
        std::unique_ptr<TQColorButton> button(round ? new TQRoundColorButton : new TQColorButton);
        button->resize(40, 40);
        QImage swatch(32, 32, QImage::Format_ARGB32);
        swatch.fill(QColor(0, 0, 255));
        button->setIcon(QIcon(QPixmap::fromImage(swatch)));
        QImage image = button->grab().toImage();
        EXPECT_EQ(image.pixelColor(20, 20), QColor(0, 0, 255)) << round;
        if (!round) {
            // Going inwards from the top edge at mid-width, row 1 is the dark ring and row 2 the
            // white one. Disabling the button turns the outer ring light grey.
            EXPECT_EQ(image.pixelColor(20, 2), QColor(Qt::white));
            EXPECT_EQ(image.pixelColor(20, 1), QColor(Qt::darkGray));
            button->setEnabled(false);
            image = button->grab().toImage();
            EXPECT_EQ(image.pixelColor(20, 1), QColor(217, 217, 217));
        } else {
            // The corners lie outside the oval.
            EXPECT_NE(image.pixelColor(4, 4), QColor(0, 0, 255));
        }
    }
}

TEST(AlternateImageTint, TintKeepsTheShapeAndTheHaloWidensIt)
{
    QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // An 8 by 8 black square over pixels 4 to 11, so (8, 8) lies inside the shape and (2, 2)
    // outside.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            picture.setPixelColor(x, y, QColor(0, 0, 0));
    QPushButton button;
    button.setIconSize(QSize(16, 16));
    button.setIcon(QIcon(QPixmap::fromImage(picture)));

    const QImage tinted = generateImageWithTintColor(&button, QColor(10, 127, 251));
    EXPECT_EQ(tinted.pixelColor(8, 8), QColor(10, 127, 251));
    EXPECT_EQ(tinted.pixelColor(2, 2).alpha(), 0);

    generateAlternateImage(&button);
    const QImage alternate = alternateImage(&button).pixmap(16).toImage();
    EXPECT_EQ(alternate.pixelColor(8, 8), QColor(10, 127, 251));
    // The square begins at x = 4. One pixel beyond it the halo is present, and three pixels beyond
    // it has ended.
    EXPECT_GT(alternate.pixelColor(3, 8).alpha(), 0);
    EXPECT_EQ(alternate.pixelColor(1, 8).alpha(), 0);

    // A part-transparent tint blends over the picture and keeps its alpha.
    generateWhiteImage(&button);
    const QImage white = button.icon().pixmap(16).toImage();
    // Over black, the remaining brightness is the share of white: 217 / 255 is about 0.85.
    // Rounding may shift it by one.
    EXPECT_NEAR(white.pixelColor(8, 8).red(), 217, 1);
    EXPECT_EQ(white.pixelColor(8, 8).alpha(), 255);
    EXPECT_EQ(white.pixelColor(2, 2).alpha(), 0);
}

#include "TQColorControlsTest.moc"
