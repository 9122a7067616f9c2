/*
 * Exercises a preferences controller and the window it builds: the tabs, the check boxes bound to
 * stored keys, and the sheet that asks before a reset. Each test starts from a settings file in
 * its own temporary directory with the same registered values, so what one test stores is not in
 * the file the next one reads. Tests act on the widgets or the controller and then read back the
 * window or the store, since the two must agree.
 */
#include "library/TQPreferencesController.h"
#include "library/TQToolbarTabButton.h"
#include "platform/TQUserDefaults.h"

#include <QCheckBox>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so the controller and its window go before the directory
// that holds their settings file.
class PreferencesWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        // The store is switched before the defaults are registered and before init() runs, so both
        // work on the temporary file.
        TQUserDefaults::useIsolatedStore(m_settings.filePath("defaults.ini"));
        TQUserDefaults::standardUserDefaults().registerDefaults(
            {{"ShowStructureOfTheDay", true}, {"ShowLibraryQuiz", true}, {"UserViewDistance", 0.61}});
        m_controller.init();
    }

    TQToolbarTabButton *tabNamed(const QString &identifier)
    {
        for (TQToolbarTabButton *item : m_controller.toolbarTabButtons()) {
            if (item->objectName() == identifier)
                return item;
        }
        return nullptr;
    }

    QCheckBox *checkBoxForKey(const QString &key)
    {
        for (QCheckBox *box : m_controller.window()->findChildren<QCheckBox *>()) {
            if (box->property("userDefaultsKey").toString() == key)
                return box;
        }
        return nullptr;
    }

    // A failed ASSERT leaves only this helper, and the calling test goes on. The request must
    // return with the sheet still open, because the click that answers it comes from the code
    // below.
    void answerResetSheet(const QString &buttonText)
    {
        m_controller.requestResetPreferences(nullptr);
        QMessageBox *sheet = m_controller.resetSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->text(), QStringLiteral("Are you sure you want to reset your preferences?"));
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        QPushButton *chosen = nullptr;
        for (QAbstractButton *button : sheet->buttons()) {
            if (button->text() == buttonText)
                chosen = qobject_cast<QPushButton *>(button);
        }
        ASSERT_TRUE(chosen) << buttonText.toStdString();
        chosen->click();
    }

    QTemporaryDir m_settings;
    TQPreferencesController m_controller;
};

} // namespace

TEST_F(PreferencesWindowTest, TheWindowOpensOnItsGeneralTabSizedToIt)
{
    // Has to be asked before window(): the check shows that init() alone does not load it.
    EXPECT_FALSE(m_controller.isWindowLoaded());
    QMainWindow *window = m_controller.window();
    ASSERT_TRUE(window);
    const TQToolbarTabButton *general = tabNamed("GeneralToolbarItem");
    ASSERT_TRUE(general);
    EXPECT_TRUE(general->isChecked());
    EXPECT_TRUE(general->contentVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General Preferences"));
    window->show();
    EXPECT_EQ(window->centralWidget()->height(), int(general->contentHeight()));
    EXPECT_EQ(m_controller.toolbarTabButtons().size(), 3);
}

TEST_F(PreferencesWindowTest, ChoosingATabSwapsTheContentAndKeepsTheTopEdge)
{
    QMainWindow *window = m_controller.window();
    window->show();
    window->setGeometry(100, 200, 480, window->height());
    const QRect before = window->geometry();
    TQToolbarTabButton *library = tabNamed("LibraryToolbarItem");
    ASSERT_TRUE(library);
    // With the width and top edge fixed, the whole difference between the two content heights must
    // show up in the window's height.
    const int growth = int(library->contentHeight() - tabNamed("GeneralToolbarItem")->contentHeight());
    library->trigger();
    EXPECT_TRUE(library->contentVisible());
    EXPECT_FALSE(tabNamed("GeneralToolbarItem")->contentVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Library Preferences"));
    EXPECT_EQ(window->geometry().top(), before.top());
    EXPECT_EQ(window->geometry().width(), before.width());
    EXPECT_EQ(window->geometry().height(), before.height() + growth);
    EXPECT_EQ(window->centralWidget()->height(), int(library->contentHeight()));
    EXPECT_EQ(window->centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1);

    // Choosing the shown tab again changes nothing.
    const QRect shown = window->geometry();
    library->showContent();
    EXPECT_EQ(window->geometry(), shown);
    library->hideContent();
    EXPECT_FALSE(library->contentVisible());
}

TEST_F(PreferencesWindowTest, ControlsShowAndStoreTheirPreferences)
{
    // Stored before the box is looked up, and opposite to the registered true, so an unchecked box
    // proves the stored value was read.
    TQPreferencesController::setShowLibraryQuiz(false);
    QCheckBox *quiz = checkBoxForKey("ShowLibraryQuiz");
    ASSERT_TRUE(quiz);
    EXPECT_FALSE(quiz->isChecked());
    quiz->click();
    EXPECT_TRUE(TQPreferencesController::showLibraryQuiz());
}

TEST_F(PreferencesWindowTest, ResetAsksFirstAndThenRestoresTheFactoryValues)
{
    // The window is fetched before the values change, so the last check covers a window already
    // built and not one filled after the reset.
    m_controller.window();
    TQPreferencesController::setShowStructureOfTheDay(false);
    TQUserDefaults::standardUserDefaults().setDouble(3.5, "UserViewDistance");

    answerResetSheet("Cancel");
    EXPECT_FALSE(TQPreferencesController::showStructureOfTheDay());
    EXPECT_DOUBLE_EQ(TQPreferencesController::userViewDistance(), 3.5);

    answerResetSheet("Reset");
    EXPECT_TRUE(TQPreferencesController::showStructureOfTheDay());
    EXPECT_DOUBLE_EQ(TQPreferencesController::userViewDistance(), 0.61);
    EXPECT_TRUE(checkBoxForKey("ShowStructureOfTheDay")->isChecked()) << "the window shows the restored value";
}
