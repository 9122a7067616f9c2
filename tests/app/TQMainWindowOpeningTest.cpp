// Opening structures as a user does: the keys and the File menu's Open go
// where a double click goes; documents named on the command line open once
// the window has started, and a damaged one is reported.
#include "MainWindowTestSupport.h"

#include "library/TQCollectionView.h"
#include "library/TQCollectionViewItem.h"
#include "library/TQPreferencesController.h"
#include "tests/support/TQAlertCapture.h"

#include <QCheckBox>
#include <QLabel>

namespace main_window_test {

namespace {

constexpr int kOpeningTimeoutMs = 15000;

// Chooses the object in the grid with a click on its item.
bool openingClickGridItem(TQWindowController &window, const TQLibraryObjectRef &object)
{
    TQCollectionViewItem *item =
        window.browserController()->collectionViewController()->collectionViewItemForLibraryObject(object);
    if (!item || !item->view())
        return false;
    QTest::mouseClick(item->view(), Qt::LeftButton, Qt::NoModifier, item->view()->rect().center());
    return QTest::qWaitFor([&] { return window.browserController()->firstSelectedStructureObject() == object; },
                           3000);
}

bool openingShows(const TQWindowController &window, const QUrl &file)
{
    return QTest::qWaitFor(
        [&] {
            const TQLibraryObjectRef shown = window.viewerController()->curLibraryObject();
            return window.isViewerVisible() && shown && shown->fileURL() == file;
        },
        kOpeningTimeoutMs);
}

} // namespace

// With the factory's hand-over preference on and no flagship program on the
// machine, every way of opening shows the structure here, and the preference
// says why it does not apply.
TEST_F(MainWindowTest, OpenAndControlDownShowTheStructureWhenTheSiblingIsNotInstalled)
{
    XdgDataFolders xdg(folder.path());
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startActiveWindow(run);
    ASSERT_TRUE(window);
    ASSERT_TRUE(TQPreferencesController::openInVellorantide()) << "the factory value";
    TQAlertCapture alerts;
    const TQLibraryObjectRef gold = libraryObjectTitled(*window, QStringLiteral("Gold"), false);
    ASSERT_TRUE(gold);
    window->setSelectionForLibraryObject(gold);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstListedStructure(*window) != nullptr; }, kOpeningTimeoutMs));

    ASSERT_TRUE(openingClickGridItem(*window, gold));
    pressKeysInWindow(*window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(openingShows(*window, gold->fileURL())) << "Ctrl+O";

    pressKeysInWindow(*window, Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isBrowserVisible(); }, kOpeningTimeoutMs));
    ASSERT_TRUE(openingClickGridItem(*window, gold));
    QTest::keyClick(window->browserIconScrollView(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(openingShows(*window, gold->fileURL())) << "Ctrl+Down";

    window->hideViewer(nullptr);
    ASSERT_TRUE(openingClickGridItem(*window, gold));
    ASSERT_TRUE(chooseFromMenuBar(*window, QStringLiteral("File"), QStringLiteral("openSelection")));
    EXPECT_TRUE(openingShows(*window, gold->fileURL())) << "File > Open";
    EXPECT_EQ(alerts.alerts(), QStringList()) << "no word of a missing program";

    QMainWindow *preferences = run.controller->preferencesController()->window();
    auto *box = preferences->findChild<QCheckBox *>(QStringLiteral("openInVellorantideBox"));
    auto *note = preferences->findChild<QLabel *>(QStringLiteral("openInVellorantideNote"));
    ASSERT_TRUE(box && note);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->isChecked()) << "no hand-over is claimed";
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(TQPreferencesController::openInVellorantide()) << "the stored choice stays";

    // Installed later, the program is offered again with the stored choice.
    QDir().mkpath(folder.filePath(QStringLiteral("data/applications")));
    QFile desktop(folder.filePath(QStringLiteral("data/applications/org.pavrolinsketh.siblings.vellorantide5.desktop")));
    ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
    desktop.write("[Desktop Entry]\nType=Application\nName=Vellorantide\nExec=/bin/true %f\n");
    desktop.close();
    run.controller->preferencesController()->window();
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(note->isHidden());
}

TEST(TQAppControllerArguments, TheDocumentsAreTheArgumentsAfterTheProgramThatAreNoOptions)
{
    struct Case {
        QStringList arguments;
        QStringList documents;
    };
    const Case cases[] = {
        {{QStringLiteral("pavrolinsketh")}, {}},
        {{QStringLiteral("pavrolinsketh"), QStringLiteral("a.tqdx"), QStringLiteral("/x/b c.tqdz")},
         {QStringLiteral("a.tqdx"), QStringLiteral("/x/b c.tqdz")}},
        {{QStringLiteral("pavrolinsketh"), QStringLiteral("--verbose"), QStringLiteral("file:///x/a.tqdx")},
         {QStringLiteral("file:///x/a.tqdx")}},
        {{QStringLiteral("pavrolinsketh"), QStringLiteral("--"), QStringLiteral("-odd name.tqdx")},
         {QStringLiteral("-odd name.tqdx")}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TQAppController::documentsInArguments(c.arguments), c.documents) << c.arguments.join(' ').toStdString();
    }
}

// Named before the window has restored its sidebar's choice, the document
// still ends up in the viewer; a damaged one gets the alert, and the library
// goes on working.
TEST_F(MainWindowTest, DocumentsNamedOnTheCommandLineOpenOnceStartedAndADamagedOneIsReported)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    const QString document = folder.filePath(QStringLiteral("My Pyrite.tqdx"));
    ASSERT_TRUE(QFile::copy(bundledDocumentPath(QStringLiteral("Pyrite")), document));
    const QString damaged = folder.filePath(QStringLiteral("Damaged.tqdx"));
    QFile broken(damaged);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a structure document at all");
    broken.close();

    ProgramRun run(settingsFile());
    ASSERT_TRUE(run.start());
    // After the start, which installs the program's alert box.
    TQAlertCapture alerts;
    const std::shared_ptr<TQWindowController> window = run.window();
    run.controller->openDocumentsNamed(
        TQAppController::documentsInArguments({QStringLiteral("pavrolinsketh"), QStringLiteral("file://") + document}));
    EXPECT_FALSE(window->isStartUpFinished());
    ASSERT_TRUE(openingShows(*window, QUrl::fromLocalFile(document)));
    QTest::qWait(200);
    EXPECT_TRUE(window->isViewerVisible()) << "the sidebar's restored choice sent the document away";
    EXPECT_TRUE(alerts.alerts().isEmpty());

    run.controller->openDocumentsNamed({damaged});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.alerts().isEmpty(); }, kOpeningTimeoutMs));
    EXPECT_TRUE(alerts.alerts().front().contains(QStringLiteral("Damaged"))) << alerts.alerts().front().toStdString();
    EXPECT_EQ(window->viewerController()->curLibraryObject()->fileURL(), QUrl::fromLocalFile(document))
        << "the document shown before stays";

    window->hideViewer(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstListedStructure(*window) != nullptr; }, kOpeningTimeoutMs));
    // Named while the library shows, a damaged document leaves the library
    // showing, not an empty viewer.
    const qsizetype alertsBefore = alerts.alerts().size();
    run.controller->openDocumentsNamed({damaged});
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.alerts().size() > alertsBefore; }, kOpeningTimeoutMs));
    EXPECT_FALSE(window->isViewerVisible());
    const TQLibraryObjectRef listed = firstListedStructure(*window);
    TQCollectionViewItem *item =
        window->browserController()->collectionViewController()->collectionViewItemForLibraryObject(listed);
    ASSERT_TRUE(item && item->view());
    QTest::mouseDClick(item->view(), Qt::LeftButton, Qt::NoModifier, item->view()->rect().center());
    EXPECT_TRUE(openingShows(*window, listed->fileURL())) << "the library no longer opens structures";
}

} // namespace main_window_test
