#include "MainWindowTestSupport.h"

#include "app/TQInspectorViewController.h"

#include <QTextEdit>

namespace main_window_test {
namespace {

// The colour of the text view's empty lower corner, as drawn.
QColor inspectorDrawnBackground(QTextEdit *view)
{
    const QImage picture = view->grab().toImage();
    return picture.pixelColor(picture.width() - 6, picture.height() - 6);
}

bool inspectorColoursClose(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

} // namespace

// A dark inspector behind light notes: the background must be drawn, or the
// light text lands on the default white and cannot be read.
TEST_F(MainWindowTest, TheInspectorDrawsTheBackgroundItsTextColourWasChosenFor)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    const std::shared_ptr<TQWindowController> window = run.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    TQInspectorViewController *inspector = window->inspectorViewController();
    ASSERT_TRUE(inspector);

    for (const QColor &background : {QColor(28, 28, 30), QColor(236, 240, 232)}) {
        SCOPED_TRACE(background.name().toStdString());
        window->setInspectorBackgroundColor(background);
        QApplication::processEvents();
        const QColor notes = inspectorDrawnBackground(inspector->notesView());
        EXPECT_TRUE(inspectorColoursClose(notes, background)) << notes.name().toStdString();
        // The summary below, 5 % darker, when the pane gives it room.
        inspector->infoView()->resize(200, 120);
        const QColor info = inspectorDrawnBackground(inspector->infoView());
        const QColor darker(int(background.red() * 0.95), int(background.green() * 0.95),
                            int(background.blue() * 0.95));
        EXPECT_TRUE(inspectorColoursClose(info, darker)) << info.name().toStdString();
    }
}

} // namespace main_window_test
