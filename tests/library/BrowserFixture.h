/*
 * Gives browser tests a controller wired to a recording host, a library with two special folders
 * and a window that stays hidden until it is asked for. SetUp switches to isolated settings before
 * it creates the library and the browser, so neither starts on the user's own preferences. A test
 * then shows a folder or a list of objects, the controller calls back into the host, and the test
 * reads the host's counters and stored values. TearDown takes the browser and the window down in a
 * fixed order.
 */
#pragma once

// The browser pane over a small library built in code, a recording main
// window and isolated settings.
#include "library/TQBrowserContainerView.h"
#include "library/TQBrowserController.h"
#include "library/TQBrowserHost.h"
#include "library/TQBrowserSiblingCheck.h"
#include "library/TQCollectionView.h"
#include "library/TQCollectionViewController.h"
#include "library/TQCollectionViewItem.h"
#include "library/TQLibraryController.h"
#include "platform/TQUserDefaults.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The main window as the browser sees it: the sidebar's folder, and every
// request recorded.
class RecordingBrowserHost : public TQBrowserHost
{
public:
    TQLibraryObjectRef selectedLibraryObject() const override { return sidebarSelection; }
    // Only stores the selection. The browser's contents do not follow by themselves, so a test has
    // to show the folder too.
    void selectLibraryObject(const TQLibraryObjectRef &object) override { sidebarSelection = object; }
    bool isFavouritesSelected() const override { return favouritesSelected; }
    void updateBrowserViewWithSelection() override { ++browserRefreshes; }
    int browserViewMode() const override { return viewMode; }
    void showViewerForLibraryObject(const TQLibraryObjectRef &object) override { viewerObjects.push_back(object); }
    void openInVellorantide(QObject *sender) override { handOffSenders.push_back(sender); }
    void showViewer() override { ++viewerShows; }
    void removeSelectedItems() override { ++removals; }
    void openSelection() override { ++selectionOpens; }
    void selectParentObject() override { ++parentSelections; }
    void updateBrowserBottomBar() override { ++bottomBarUpdates; }
    void browserBottomBarStringChanged() override { ++bottomBarStringChanges; }
    // Both halves of a change raise the same counter, so one matched pair adds 2.
    void willChangeContents() override { ++contentChanges; }
    void didChangeContents() override { ++contentChanges; }
    void resetBrowserTitle() override { ++titleResets; }
    std::optional<QString> currentFolderName() const override { return folderName; }
    void setNotesString(const TQAttributedString &notes) override { notesString = notes; }
    void setInfoString(const TQAttributedString &info) override { infoString = info; }
    void resizeInfoPane() override { ++infoPaneResizes; }
    void setInspectorBackgroundColor(const QColor &color) override { inspectorBackground = color; }

    TQLibraryObjectRef sidebarSelection;
    bool favouritesSelected = false;
    int browserRefreshes = 0;
    TQLibraryObjectList viewerObjects;
    // The senders are plain pointers that the host does not own. Compare them, but do not use them
    // after their object may have gone.
    std::vector<QObject *> handOffSenders;
    int viewerShows = 0;
    int removals = 0;
    int selectionOpens = 0;
    int parentSelections = 0;
    int bottomBarUpdates = 0;
    int bottomBarStringChanges = 0;
    int contentChanges = 0;
    int viewMode = 1;
    int titleResets = 0;
    std::optional<QString> folderName;
    TQAttributedString notesString;
    // Starts with a text of its own, so that a test can tell an info string set to empty from one
    // that was not set at all.
    TQAttributedString infoString = TQAttributedString(QStringLiteral("stale"));
    int infoPaneResizes = 0;
    QColor inspectorBackground;
};

// Answers with the value given at construction, so a test does not depend on what is installed on
// the machine.
class FixedSiblingCheck : public TQBrowserSiblingCheck
{
public:
    explicit FixedSiblingCheck(bool installed) : m_installed(installed) {}
    bool isFlagshipInstalled() const override { return m_installed; }

private:
    bool m_installed;
};

class BrowserFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, where
        // resetting empty pointers does no harm.
        ASSERT_TRUE(m_settings.isValid());
        ASSERT_TRUE(m_files.isValid());
        TQUserDefaults::useIsolatedStore(m_settings.filePath("defaults.ini"));
        // The defaults are registered after the store is switched, so they belong to the isolated
        // one.
        TQUserDefaults::standardUserDefaults().registerDefaults(
            {{"ShowFolders", true}, {"OpenInVellorantide", true}, {"ThumbnailHeight", 150.0},
             {"ShowUserKeywords", false},
             {"ShowLibraryHighlights", true}, {"ShowLibraryQuiz", true}});
        m_library = std::make_shared<TQLibraryController>();
        m_favourites = TQLibraryObject::createFolder(QStringLiteral("Favourites"));
        m_library->setFavouriteFiles(m_favourites);
        m_userFiles = TQLibraryObject::createFolder(QStringLiteral("User Files"));
        // Locked marks the program's own folder, in contrast to the unlocked objects that
        // leafNamed and folderNamed make.
        m_userFiles->setLocked(true);
        m_library->setUserFiles(m_userFiles);
        m_browser = std::make_unique<TQBrowserController>();
        m_browser->setLibraryController(m_library);
        // The fixture keeps its own reference to the host, through which a test sets its answers
        // and reads its records.
        m_browser->setWindowController(m_host);
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 600);
        auto *pane = m_browser->view();
        // Once parented, the pane is deleted together with the window if it still exists then,
        // which is why TearDown has to keep its order.
        pane->setParent(m_window.get());
        pane->resize(900, 600);
    }

    void TearDown() override
    {
        // The controller goes first, while its pane is still alive. Left to the members' own
        // destruction, m_window would go first, being declared last, and would delete the pane
        // under the controller.
        m_browser.reset();
        m_window.reset();
    }

    // A file in the fixture folder (its content does not matter to the browser).
    QUrl fileNamed(const QString &name)
    {
        // Using a name twice overwrites the same file and gives the same URL. The file is closed
        // when the function returns.
        const QString path = m_files.filePath(name);
        QFile file(path);
        // A fatal assertion is not possible in a function that returns a value, so a failed open
        // is recorded and the URL is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("TQ");
        return QUrl::fromLocalFile(path);
    }

    TQLibraryObjectRef leafNamed(const QString &name)
    {
        TQLibraryObjectRef leaf = TQLibraryObject::createWithFileURL(fileNamed(name));
        // Only the last extension is cut off: "a.b.tqdx" gets the title "a.b".
        leaf->setTitle(QFileInfo(name).completeBaseName());
        leaf->setLocked(false);
        return leaf;
    }

    // A user's folder (unlocked); the program's own folders are locked.
    TQLibraryObjectRef folderNamed(const QString &title, const TQLibraryObjectList &children = {})
    {
        TQLibraryObjectRef folder = TQLibraryObject::createFolder(title, children);
        folder->setLocked(false);
        return folder;
    }

    // Shows the folder's children as if the sidebar had selected it.
    void showFolder(const TQLibraryObjectRef &folder)
    {
        // The selection is set first, so that the browser finds the new folder if it asks the host
        // while showing the children.
        m_host->sidebarSelection = folder;
        // The list of children is optional and is read here without a check, so the object must be
        // a folder that has one, even if it is empty.
        showObjects(*folder->children());
    }

    // Shows the objects and lets the grid lay its cells out.
    void showObjects(const TQLibraryObjectList &objects)
    {
        m_browser->showLibraryObjects(objects);
        QApplication::processEvents();
    }

    TQCollectionViewController *grid() { return m_browser->collectionViewController(); }
    TQCollectionView *gridView() { return grid()->collectionView(); }

    void showWindow()
    {
        m_window->show();
        // A failed assertion leaves only this helper. A test that must not go on has to check
        // HasFatalFailure() after the call.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        QApplication::processEvents();
    }

    // The temporary folders are declared first and so destroyed last, after the objects that refer
    // to files in them.
    QTemporaryDir m_settings;
    QTemporaryDir m_files;
    std::shared_ptr<TQLibraryController> m_library;
    TQLibraryObjectRef m_favourites;
    TQLibraryObjectRef m_userFiles;
    std::shared_ptr<RecordingBrowserHost> m_host = std::make_shared<RecordingBrowserHost>();
    std::unique_ptr<TQBrowserController> m_browser;
    std::unique_ptr<QWidget> m_window;
};
