/*
 * Drives real message boxes to check the controller's alerts and choice sheets, and looks up named
 * views in table cells. A choice sheet hangs on the active window and its call returns at once, so
 * the tests click it afterwards. An alert blocks in an event loop of its own, so a zero timer
 * queued beforehand does the clicking from inside. The log sink and the alert presenter outlast a
 * test, so a test that replaces one puts the previous one back.
 */
#include "app/TQAppController.h"

#include "platform/TQLog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// A sheet is a direct child of its window, so the search stays one level deep. Null means that no
// sheet was opened or that the closed one is already deleted.
QMessageBox *sheetOf(QWidget *window)
{
    return window->findChild<QMessageBox *>(QString(), Qt::FindDirectChildrenOnly);
}

QAbstractButton *buttonTitled(QMessageBox *box, const QString &title)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

// Goes through all widgets, not just the active modal one, so a window modal box or one without a
// parent counts too. Hidden boxes do not.
bool anyMessageBoxShown()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (qobject_cast<QMessageBox *>(widget) != nullptr && widget->isVisible())
            return true;
    }
    return false;
}

} // namespace

TEST(TQAppControllerAlerts, ChoiceSheetWithoutKeyWindowShowsNothing)
{
    // The sheet needs an active window to hang on, so a window left active by an earlier test
    // would defeat this case.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    int runs = 0;
    TQAppController::showChoiceSheetWithMessageText_infoText_okButtonText_cancelButtonText_completionHandler(
        QStringLiteral("Replace?"), QStringLiteral("It will be lost."), QStringLiteral("OK"),
        QStringLiteral("Cancel"), [&] { ++runs; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(anyMessageBoxShown());
    EXPECT_EQ(runs, 0);
}

TEST(TQAppControllerAlerts, ChoiceSheetRunsItsHandlerOnlyForTheFirstButton)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    // Activation comes from the window system with a delay. A sheet requested before it arrives
    // would find no window and not appear.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // A missing text means a missing button, so the three rows expect 2, 2 and 1 buttons.
    const struct {
        std::optional<QString> ok;
        std::optional<QString> cancel;
        QString clicked;
        bool runs;
    } cases[] = {
        {QStringLiteral("Replace"), QStringLiteral("Keep"), QStringLiteral("Keep"), false},
        {QStringLiteral("Replace"), QStringLiteral("Keep"), QStringLiteral("Replace"), true},
        // Without an OK text the cancel button comes first, and confirms.
        {std::nullopt, QStringLiteral("Keep"), QStringLiteral("Keep"), true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.clicked.toStdString());
        int runs = 0;
        TQAppController::showChoiceSheetWithMessageText_infoText_okButtonText_cancelButtonText_completionHandler(
            QStringLiteral("Replace the file?"), std::nullopt, testCase.ok, testCase.cancel, [&] { ++runs; });
        QMessageBox *sheet = sheetOf(&window);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->text(), QStringLiteral("Replace the file?"));
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->buttons().size(), (testCase.ok ? 1 : 0) + (testCase.cancel ? 1 : 0));
        QAbstractButton *button = buttonTitled(sheet, testCase.clicked);
        ASSERT_NE(button, nullptr);
        button->click();
        // A closed sheet is deleted through a posted event. Flushing it here keeps the old sheet
        // from being found again in the next pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(runs, testCase.runs ? 1 : 0);
        EXPECT_EQ(sheetOf(&window), nullptr);
    }

    // No message: nothing shown.
    TQAppController::showChoiceSheetWithMessageText_infoText_okButtonText_cancelButtonText_completionHandler(
        std::nullopt, std::nullopt, QStringLiteral("OK"), std::nullopt, [] {});
    EXPECT_EQ(sheetOf(&window), nullptr);
}

TEST(TQAppControllerAlerts, AlertRunsApplicationModalUntilDismissed)
{
    TQAppController controller;
    QString shownText;
    QString shownInfo;
    Qt::WindowModality modality = Qt::NonModal;
    // Has to be queued before the alert is raised, because that call returns only after dismissal.
    // The timer fires in the alert's own event loop, copies out what the box shows and then
    // clicks, which ends the loop.
    QTimer::singleShot(0, [&] {
        auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(alert, nullptr);
        shownText = alert->text();
        shownInfo = alert->informativeText();
        modality = alert->windowModality();
        alert->buttons().first()->click();
    });
    // Raised by a layer below the shell, shown by the controller's box.
    TQAlerts::showAlertWithMessageText_infoText(QStringLiteral("Unable to open the file"),
                                                QStringLiteral("It is not a structure document."));
    EXPECT_EQ(shownText, QStringLiteral("Unable to open the file"));
    EXPECT_EQ(shownInfo, QStringLiteral("It is not a structure document."));
    EXPECT_EQ(modality, Qt::ApplicationModal);

    // No message: returns at once without an alert.
    TQAppController::showAlertWithMessageText_infoText(std::nullopt, QStringLiteral("ignored"));
    // No timer is queued for this call, so an alert opened by mistake would block the test instead
    // of reaching this check.
    EXPECT_FALSE(anyMessageBoxShown());
}

TEST(TQAppControllerAlerts, WithoutTheControllerAlertsGoToTheProcessLog)
{
    QStringList lines;
    // The sink refers to the local list, so the previous one must be back before the test returns.
    const TQLog::Sink previousSink = TQLog::setProcessLogSink([&](const QString &line) { lines << line; });
    {
        // A controller that has come and gone must take its message box route with it, so that
        // later alerts fall back to the log.
        TQAppController controller;
    }
    TQAlerts::showAlertWithMessageText_infoText(QStringLiteral("Unknown file format"), QStringLiteral("x.tqdx"));
    TQLog::setProcessLogSink(previousSink);
    EXPECT_EQ(lines, QStringList{QStringLiteral("Unknown file format x.tqdx")});
    EXPECT_FALSE(anyMessageBoxShown());
}

TEST(TQAppControllerAlerts, FindsANamedViewInATableCell)
{
    QTableWidget table(2, 2);
    auto *cell = new QWidget;
    auto *label = new QLabel(cell);
    label->setObjectName(QStringLiteral("label"));
    auto *field = new QLabel(cell);
    field->setObjectName(QStringLiteral("field"));
    table.setCellWidget(1, 1, cell);

    EXPECT_EQ(TQAppController::findViewWithIdentifier_inTable_atRow_column(QStringLiteral("field"), &table, 1, 1), field);
    EXPECT_EQ(TQAppController::findViewWithIdentifier_inTable_atRow_column(QStringLiteral("other"), &table, 1, 1), nullptr);
    // Cell (0, 0) exists but holds no widget, while row 5 in the next check lies outside the two
    // rows. Both must give null.
    EXPECT_EQ(TQAppController::findViewWithIdentifier_inTable_atRow_column(QStringLiteral("field"), &table, 0, 0), nullptr);
    EXPECT_EQ(TQAppController::findViewWithIdentifier_inTable_atRow_column(QStringLiteral("field"), &table, 5, 0), nullptr);
}

TEST(TQAppControllerAlerts, PresenterReceivesAlertsInPlaceOfTheBox)
{
    QStringList received;
    // With a presenter set the call returns without a click. A missing info text is recorded as
    // "-", so it cannot be mistaken for an empty one.
    auto previous = TQAppController::setAlertPresenter(
        [&](const QString &text, const std::optional<QString> &info) { received << text << info.value_or(QStringLiteral("-")); });
    TQAppController::showAlertWithMessageText_infoText(QStringLiteral("Version too new"), std::nullopt);
    // A missing message is dropped before it reaches the presenter, so the list keeps just the two
    // entries of the first call.
    TQAppController::showAlertWithMessageText_infoText(std::nullopt, QStringLiteral("ignored"));
    TQAppController::setAlertPresenter(previous);
    EXPECT_EQ(received, (QStringList{QStringLiteral("Version too new"), QStringLiteral("-")}));
    EXPECT_FALSE(anyMessageBoxShown());
}

// File names, document titles and an update server's text reach alerts: they
// show as written, never as markup with links a click would follow.
TEST(TQAppControllerAlerts, OutsideTextIsShownAsWrittenInAlertsAndSheets)
{
    const QString message = QStringLiteral("A newer version (<a href=\"https://evil.example/\">Click here</a>) is out");
    const QString info = QStringLiteral("<b>The file</b>\n<a href=\"file:///etc/passwd\">passwd</a>");
    // Message and info sit in separate labels, so both must be plain text on their own. Labels
    // without text are skipped.
    const auto expectPlainLabels = [&](QMessageBox *box) {
        ASSERT_NE(box, nullptr);
        QStringList texts;
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (label->text().isEmpty())
                continue;
            texts << label->text();
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            EXPECT_FALSE(label->openExternalLinks());
        }
        EXPECT_TRUE(texts.contains(message));
        EXPECT_TRUE(texts.contains(info));
    };

    TQAppController controller;
    bool alertSeen = false;
    QTimer::singleShot(0, [&] {
        auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        expectPlainLabels(alert);
        alertSeen = true;
        // The fatal check in expectPlainLabels leaves only that lambda, so a null box still
        // arrives here.
        if (alert)
            alert->buttons().first()->click();
    });
    TQAlerts::showAlertWithMessageText_infoText(message, info);
    // Shows that the labels were really looked at: had no alert opened, the timer would not have
    // run by now.
    EXPECT_TRUE(alertSeen);

    QWidget window;
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TQAppController::showChoiceSheetWithMessageText_infoText_okButtonText_cancelButtonText_completionHandler(
        message, info, QStringLiteral("Visit Website"), QStringLiteral("Cancel"), [] {});
    QMessageBox *sheet = sheetOf(&window);
    expectPlainLabels(sheet);
    if (sheet)
        buttonTitled(sheet, QStringLiteral("Cancel"))->click();
}
