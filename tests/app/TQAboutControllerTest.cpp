/*
 * Checks that the about box is built on demand: init leaves the window unloaded, window() creates
 * it, and its version label shows the string stored beforehand through an application controller,
 * which therefore has to come first.
 */
#include "app/TQAboutController.h"
#include "app/TQAppController.h"

#include <QDialog>

#include <gtest/gtest.h>

TEST(AboutControllerTest, TheBoxNamesTheProgramAndItsVersion)
{
    TQAppController application;
    application.setAppVersionString(QStringLiteral("2.4.1"));
    TQAboutController about;
    about.init();
    EXPECT_FALSE(about.isWindowLoaded());
    QDialog *box = about.window();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->objectName(), QStringLiteral("AboutWindow"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About Pavrolinsketh"));
    ASSERT_TRUE(about.versionField());
    EXPECT_EQ(about.versionField()->text(), QStringLiteral("Version 2.4.1"));
    about.showWindow();
    EXPECT_TRUE(box->isVisible());
    box->close();
}
