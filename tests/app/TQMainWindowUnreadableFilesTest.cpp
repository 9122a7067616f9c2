// Files among the user's own that the program cannot open: one far larger
// than any document (30 GB, a hole on the disc) and one zero-filled (what a
// file system may leave of a document after a crash). Every start reads the
// user's files in the background and must survive them; opening one from
// the browser tells the user why it cannot be shown, and the program goes on.
#include "MainWindowTestSupport.h"

#include "library/TQCollectionViewItem.h"
#include "tests/support/TQAlertCapture.h"

#include <QFile>

namespace main_window_test {

namespace {

constexpr int kUnreadableStartTimeoutMs = 15000;

// A file of that size whose bytes are a hole: zeros that take no disc room.
QUrl unreadableSparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size)) << path.toStdString();
    return QUrl::fromLocalFile(path);
}

TQLibraryObjectRef unreadableListedObject(const TQWindowController &window, const QString &title)
{
    for (const TQLibraryObjectRef &object : window.browserController()->libraryObjects()) {
        if (object && object->title() == title)
            return object;
    }
    return nullptr;
}

} // namespace

TEST_F(MainWindowTest, UserFilesTooLargeOrZeroFilledLeaveEveryStartRunningAndOpenWithTheirAlert)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    const QUrl huge = unreadableSparseFile(folder.filePath(QStringLiteral("Huge.tqdx")), qint64(30) << 30);
    const QUrl zeroed = unreadableSparseFile(folder.filePath(QStringLiteral("Zeroed.tqdx")), qint64(2) << 30);
    {
        ProgramRun run(settingsFile());
        ASSERT_TRUE(run.start());
        const std::shared_ptr<TQLibraryController> library = run.controller->libraryController();
        ASSERT_TRUE(library);
        library->addUserURLs_toParent_atIndex({huge, zeroed}, library->userFiles(), 0);
        library->saveUserFileBookmarks();
        EXPECT_TRUE(run.quit());
    }

    ProgramRun second(settingsFile());
    ASSERT_TRUE(second.start());
    const std::shared_ptr<TQLibraryController> library = second.controller->libraryController();
    library->waitForBackgroundLoading();
    const std::shared_ptr<TQWindowController> window = second.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    struct Case {
        QString title;
        QString alert;
    };
    const Case cases[] = {
        {QStringLiteral("Huge"), QStringLiteral("Unable to open \u201CHuge\u201D|The file \u201CHuge.tqdx\u201D is too "
                                                "large to be a structure document")},
        {QStringLiteral("Zeroed"), QStringLiteral("Unable to open \u201CZeroed\u201D|The file \u201CZeroed.tqdx\u201D "
                                                  "cannot be read: it is missing, damaged or not a structure "
                                                  "document.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        window->selectLibraryObject(library->userFiles());
        ASSERT_TRUE(QTest::qWaitFor([&] { return unreadableListedObject(*window, c.title) != nullptr; },
                                    kUnreadableStartTimeoutMs));
        const TQLibraryObjectRef object = unreadableListedObject(*window, c.title);
        TQCollectionViewItem *item =
            window->browserController()->collectionViewController()->collectionViewItemForLibraryObject(object);
        ASSERT_TRUE(item && item->view());
        TQAlertCapture alerts;
        QTest::mouseDClick(item->view(), Qt::LeftButton, Qt::NoModifier, item->view()->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.alerts().isEmpty(); }, kUnreadableStartTimeoutMs));
        EXPECT_EQ(alerts.alerts().size(), 1);
        EXPECT_TRUE(alerts.alerts().first().startsWith(c.alert)) << alerts.alerts().first().toStdString();
        EXPECT_TRUE(window->viewerController()->structures().empty());
    }
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_TRUE(second.quit());
}

} // namespace main_window_test
