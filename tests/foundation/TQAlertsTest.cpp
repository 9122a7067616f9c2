// Alerts raised below the shell reach the installed presenter, or the process
// log when there is none; the bell sounds only through an installed beeper.
#include "foundation/TQAlerts.h"

#include "tests/support/TQTestLogCapture.h"

#include <gtest/gtest.h>

namespace {

// The presenter and the beeper belong to the whole process, so each test starts with both cleared
// and puts back what was installed before.
class TQAlertsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The setters return the handler they replace, so one call both clears it and saves it.
        previousPresenter = TQAlerts::setAlertPresenter({});
        previousBeeper = TQAlerts::setBeeper({});
    }
    void TearDown() override
    {
        // The handlers set by the tests refer to local variables that are gone once the test body
        // ends, so they must not stay installed.
        TQAlerts::setAlertPresenter(previousPresenter);
        TQAlerts::setBeeper(previousBeeper);
    }

    TQAlerts::AlertPresenter previousPresenter;
    std::function<void()> previousBeeper;
};

TEST_F(TQAlertsTest, ThePresenterReceivesMessageAndDetail)
{
    QStringList shown;
    // Each alert adds two entries, so the four expected entries stand for two alerts.
    TQAlerts::setAlertPresenter([&](const QString &message, const std::optional<QString> &info) {
        shown << message << info.value_or(QStringLiteral("(none)"));
    });
    TQAlerts::showAlertWithMessageText_infoText(QStringLiteral("Unknown file format"), QStringLiteral("a.tqdx"));
    TQAlerts::showAlertWithMessageText_infoText(QStringLiteral("Version too new"), std::nullopt);
    // Without a message there is no alert, even if a detail is given.
    TQAlerts::showAlertWithMessageText_infoText(std::nullopt, QStringLiteral("never shown"));
    EXPECT_EQ(shown, (QStringList{"Unknown file format", "a.tqdx", "Version too new", "(none)"}));
}

TEST_F(TQAlertsTest, WithoutAPresenterAnAlertIsAProcessLogLine)
{
    // The capture has to exist before the alerts are raised, or their lines would be missed.
    TQTestLogCapture log;
    TQAlerts::showAlertWithMessageText_infoText(QStringLiteral("Unknown file format"), QStringLiteral("a.tqdx"));
    TQAlerts::showAlertWithMessageText_infoText(QStringLiteral("Version too new"), std::nullopt);
    // The detail follows the message after a space, and without a detail no space is left at the
    // end.
    EXPECT_EQ(log.lines(), (QStringList{"Unknown file format a.tqdx", "Version too new"}));
}

TEST_F(TQAlertsTest, SettingAPresenterAnswersTheOneItReplaces)
{
    int first = 0;
    TQAlerts::setAlertPresenter([&](const QString &, const std::optional<QString> &) { ++first; });
    // Clearing the presenter gives the installed one back. It can still be called, and the count
    // of 1 shows that it is the same function.
    const TQAlerts::AlertPresenter replaced = TQAlerts::setAlertPresenter({});
    ASSERT_TRUE(replaced);
    replaced(QStringLiteral("x"), std::nullopt);
    EXPECT_EQ(first, 1);
}

TEST_F(TQAlertsTest, TheBellSoundsOnlyThroughAnInstalledBeeper)
{
    TQAlerts::beep(); // silent, and no crash, without a beeper
    int beeps = 0;
    // The beeper runs once for each beep, and the silent beep above is not made up for later.
    TQAlerts::setBeeper([&] { ++beeps; });
    TQAlerts::beep();
    TQAlerts::beep();
    EXPECT_EQ(beeps, 2);
}

} // namespace
