// What the user brings into the program through the main window: folders
// dropped on the browser, listed without freezing it and without following
// loops or leaving the folder, and names of the user's files, which every
// alert shows as they are written.
#include "MainWindowTestSupport.h"

#include "library/TQCollectionView.h"
#include "library/TQCollectionViewItem.h"
#include "library/TQUserFilesListing.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace main_window_test {

namespace {

// Drops files and folders on the browser of the running program and checks what reaches the
// library, what the window says meanwhile and how names appear. A drop is played as drag events
// sent to the grid. A folder is then listed on another thread while a notice is up, and its
// contents join User Files only once the listing is done. ListingGate holds that thread at its
// first folder so the window can be examined midway. Results arrive through the event loop, so the
// tests poll for them.
constexpr int kUserFilesTimeoutMs = 15000;

// Holds the listing thread before its first folder until the test opens it.
class ListingGate
{
public:
    // Has to exist before the drop it is meant to hold. The hook captures this object, so the gate
    // must stay alive while a listing may still call it.
    ListingGate()
    {
        TQUserFilesListing::setWillListDirectory([this](const QString &) {
            // Runs on the listing thread. Waiting releases the mutex, so the test can call
            // hasArrived() and open() while the thread is held.
            std::unique_lock lock(m_mutex);
            m_arrived = true;
            m_changed.notify_all();
            // The condition is tested before sleeping and after each wake-up, so with the gate
            // open later folders pass straight through.
            m_changed.wait(lock, [this] { return m_open; });
        });
        // With no delay the notice comes up even for a short listing; the former delay is kept for
        // the destructor.
        m_previousDelay = TQUserFilesListing::setNoticeDelay(std::chrono::milliseconds(0));
    }
    ~ListingGate()
    {
        // Opened first, since a thread still held would otherwise wait on members that are about
        // to be destroyed.
        open();
        TQUserFilesListing::setWillListDirectory({});
        TQUserFilesListing::setNoticeDelay(m_previousDelay);
    }
    bool hasArrived()
    {
        std::lock_guard lock(m_mutex);
        return m_arrived;
    }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Holds the next listing again.
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
        // Forgets the earlier arrival; otherwise hasArrived() would be true before the next
        // listing has reached the gate.
        m_arrived = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_arrived = false;
    bool m_open = false;
    std::chrono::milliseconds m_previousDelay{};
};

class UserFilesWindowTest : public MainWindowTest
{
protected:
    // The program started with the User Files folder chosen in the sidebar.
    std::shared_ptr<TQWindowController> startOnUserFiles(ProgramRun &run)
    {
        const std::shared_ptr<TQWindowController> window = startActiveWindow(run);
        // A failed start comes back as null, which the caller has to check before using the
        // window.
        if (window)
            window->selectLibraryObject(window->libraryController()->userFiles());
        return window;
    }

    // Drops the URLs on the empty grid as a file manager's drag does.
    static bool dropOnGrid(TQWindowController &window, const QList<QUrl> &urls)
    {
        // A scroll area receives drags at its viewport, not at the view itself.
        QWidget *target = window.browserController()->collectionViewController()->collectionView()->viewport();
        // The events only point at this data, and it is gone when the function returns, so the
        // receiver has to take the URLs during the drop.
        QMimeData data;
        data.setUrls(urls);
        const QPoint point = target->rect().center();
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        // A drag refused on the move is never dropped, so the sequence stops here as a real one
        // would.
        if (!move.isAccepted())
            return false;
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    static QProgressDialog *listingNotice(const TQWindowController &window)
    {
        auto *notice = window.window()->findChild<QProgressDialog *>(QStringLiteral("folderListingNotice"));
        // A notice that is hidden but not yet deleted counts as none.
        return notice && notice->isVisible() ? notice : nullptr;
    }

    // A folder a user might drop: two links to itself, one to the root of the
    // file system, and folders nested far deeper than any library.
    QString hostileFolder(const QString &name)
    {
        const QString root = folder.filePath(name);
        QString deep = root + QStringLiteral("/Deep");
        // Deep is itself one level below the root, so the chain reaches maximumDepth + 11 levels,
        // 11 more than may be listed.
        for (int level = 0; level < TQFolderListing::maximumDepth + 10; ++level)
            deep += QStringLiteral("/Level");
        // EXPECT is used because ASSERT can stand only in a function returning void.
        EXPECT_TRUE(QDir().mkpath(deep));
        writeDocument(root + QStringLiteral("/Garnet.tqdx"));
        // The two loops differ in form: this link is relative and resolves to the folder holding
        // it, the next names the folder by its full path.
        EXPECT_TRUE(QFile::link(QStringLiteral("."), root + QStringLiteral("/Again")));
        EXPECT_TRUE(QFile::link(root, root + QStringLiteral("/And Again")));
        EXPECT_TRUE(QFile::link(QStringLiteral("/"), root + QStringLiteral("/Everything")));
        return root;
    }

    // The default bytes cannot be opened as a structure, which the alert test relies on to get its
    // alert.
    static void writeDocument(const QString &path, const QByteArray &bytes = "not a structure document")
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// Counts levels of folders below the node, leaving leaves out: a node holding Deep/Level/Level
// gives 3, one with only files or without children gives 0.
int nestedFolders(const TQLibraryObjectRef &node)
{
    const TQLibraryObjectArray children = node->children();
    int deepest = 0;
    if (children) {
        for (const TQLibraryObjectRef &child : *children) {
            if (!child->isLeaf())
                deepest = std::max(deepest, 1 + nestedFolders(child));
        }
    }
    return deepest;
}

QStringList childTitles(const TQLibraryObjectRef &node)
{
    QStringList titles;
    if (const TQLibraryObjectArray children = node->children()) {
        for (const TQLibraryObjectRef &child : *children)
            titles << child->title();
    }
    return titles;
}

} // namespace

TEST_F(UserFilesWindowTest, ADroppedFolderIsListedWhileTheWindowRunsOnceAndNoFurtherThanItselfUnlessStopped)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startOnUserFiles(run);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef userFiles = window->libraryController()->userFiles();
    // Read as rich text, the tag would vanish and set the name in italics; as plain text it stays
    // visible.
    const QString dropped = hostileFolder(QStringLiteral("<i>Minerals"));
    // A missing child array and an empty one both mean that nothing was added.
    const auto nothingAdded = [&] { return !userFiles->children() || userFiles->children()->empty(); };
    ListingGate gate;

    // Stopped while it lists: nothing is added.
    ASSERT_TRUE(dropOnGrid(*window, {QUrl::fromLocalFile(dropped)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listingNotice(*window) != nullptr; }, kUserFilesTimeoutMs));
    QPushButton *stop = nullptr;
    for (QPushButton *button : listingNotice(*window)->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Stop"))
            stop = button;
    }
    ASSERT_TRUE(stop);
    QTest::mouseClick(stop, Qt::LeftButton);
    // The notice goes at the click although the listing thread is still held at the gate, so
    // stopping does not wait for it.
    EXPECT_EQ(listingNotice(*window), nullptr);
    gate.open();
    // Looks for the object by name, because listingNotice() already reports none while a hidden
    // notice still exists.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->window()->findChild<QProgressDialog *>(QStringLiteral("folderListingNotice")) == nullptr; },
        kUserFilesTimeoutMs));
    // Gives a late result time to be delivered, so that the check after it means something.
    QTest::qWait(50);
    EXPECT_TRUE(nothingAdded());

    // Dropped again: the listing waits at its first folder; the window goes
    // on meanwhile and says what it is doing, naming the folder as written.
    gate.close();
    ASSERT_TRUE(dropOnGrid(*window, {QUrl::fromLocalFile(dropped)}));
    // Both are needed: the thread is at its first folder and the notice is already on screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.hasArrived() && listingNotice(*window); }, kUserFilesTimeoutMs));
    QProgressDialog *notice = listingNotice(*window);
    EXPECT_EQ(notice->windowModality(), Qt::WindowModal);
    const QList<QLabel *> labels = notice->findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.front()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(labels.front()->text().startsWith(QStringLiteral("Adding \u201C<i>Minerals\u201D to the library")))
        << labels.front()->text().toStdString();
    EXPECT_TRUE(nothingAdded()) << "nothing is added before it is listed";

    gate.open();
    // A size of exactly one also shows that the stopped drop did not add its folder late.
    ASSERT_TRUE(QTest::qWaitFor([&] { return userFiles->children() && userFiles->children()->size() == 1; },
                                kUserFilesTimeoutMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return listingNotice(*window) == nullptr; }, kUserFilesTimeoutMs));
    const TQLibraryObjectRef added = userFiles->children()->front();
    EXPECT_EQ(added->title(), QStringLiteral("<i>Minerals"));
    // The links to itself and to "/" add nothing; the deep chain stops at the limit.
    EXPECT_EQ(childTitles(added), QStringList({"Deep", "Garnet"}));
    // Deep counts as the first level, so the listing keeps maximumDepth folders of the chain and
    // drops the last 11.
    EXPECT_EQ(nestedFolders(added), TQFolderListing::maximumDepth);
    // User Files is the chosen folder, so the browser must list the new arrival without being
    // asked again.
    EXPECT_EQ(window->browserController()->libraryObjects(), *userFiles->children());
}

TEST_F(UserFilesWindowTest, AFileNamedLikeALinkIsShownAsWrittenInTheAlert)
{
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startOnUserFiles(run);
    ASSERT_TRUE(window);
    // Markup that would make a link in rich text. It has no slash, because the title must also
    // serve as a file name.
    const QString title = QStringLiteral("<a href=https:evil.example>Click here");
    const QString message = QStringLiteral("Unable to open \u201C%1\u201D").arg(title);

    // Alerts run modally: each is read and answered from the event loop.
    struct ShownLabel {
        QString text;
        Qt::TextFormat format;
        bool opensLinks;
    };
    QList<ShownLabel> shown;
    bool messageShown = false;
    QTimer answer;
    // The alert's own event loop keeps this timer firing while the code that opened the alert is
    // blocked, which lets the test answer it.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // Any other modal widget, such as the listing notice, gives null here and is left alone.
        auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!alert)
            return;
        for (QLabel *label : alert->findChildren<QLabel *>()) {
            // Labels without text, such as one showing an icon, say nothing about how names are
            // written.
            if (label->text().isEmpty())
                continue;
            // Copied now, because the alert may be gone once its button is clicked.
            shown << ShownLabel{label->text(), label->textFormat(), label->openExternalLinks()};
            messageShown = messageShown || label->text() == message;
        }
        const QString artefacts = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("artefacts"));
        QDir().mkpath(artefacts);
        alert->grab().save(QDir(artefacts).filePath(QStringLiteral("alert-with-a-link-for-a-name.png")));
        // Ends the alert's modal loop; left open, it would block the test.
        alert->buttons().front()->click();
    });
    answer.start(20);

    const QString path = folder.filePath(title + QStringLiteral(".tqdx"));
    writeDocument(path);
    ASSERT_TRUE(dropOnGrid(*window, {QUrl::fromLocalFile(path)}));
    const TQLibraryObjectRef userFiles = window->libraryController()->userFiles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return userFiles->children() && userFiles->children()->size() == 1; },
                                kUserFilesTimeoutMs));
    const TQLibraryObjectRef object = userFiles->children()->front();
    EXPECT_EQ(object->title(), title);

    TQCollectionViewItem *item =
        window->browserController()->collectionViewController()->collectionViewItemForLibraryObject(object);
    ASSERT_TRUE(item && item->view());
    // Opening fails on the file's content and raises the alert. If it runs inside this call, the
    // call returns only after the timer has answered.
    QTest::mouseDClick(item->view(), Qt::LeftButton, Qt::NoModifier, item->view()->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return messageShown; }, kUserFilesTimeoutMs));
    answer.stop();
    // Without a recorded label the loop below would pass having checked nothing.
    ASSERT_FALSE(shown.isEmpty());
    for (const ShownLabel &label : shown) {
        SCOPED_TRACE(label.text.toStdString());
        EXPECT_EQ(label.format, Qt::PlainText);
        EXPECT_FALSE(label.opensLinks);
    }
}

} // namespace main_window_test
