/*
 * Saves the browser's list of shown objects to a text file and compares the bytes written. The
 * tests cover the indented layout, the encoding, the calls that are refused quietly and a write
 * that fails. For the last, FileListWriteBlocker makes the folder unwritable for the length of a
 * scope, while alert and log captures record what the user and the log are told. Objects must be
 * shown before saving, since the list is made from them.
 */
#include "tests/library/BrowserFixture.h"

#include "tests/support/TQAlertCapture.h"
#include "tests/support/TQTestLogCapture.h"

#include <QDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

class BrowserFileListTest : public BrowserFixture
{
protected:
    // A folder A holding x and a folder B with y; an empty folder E; a leaf z.
    void showNestedFolders()
    {
        const TQLibraryObjectRef b = folderNamed("B", {leafNamed("y.tqdx")});
        const TQLibraryObjectRef a = folderNamed("A", {leafNamed("x.tqdx"), b});
        showObjects({a, folderNamed("E"), leafNamed("z.tqdx")});
    }

    // A file that cannot be opened reads as empty, so a comparison is only telling when the
    // expected content is not empty.
    QByteArray contentsOf(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Makes every write into a folder fail: the folder read-only and, since the
// superuser writes there all the same, a file-size limit of a few bytes for
// the process while it lives.
class FileListWriteBlocker
{
public:
    explicit FileListWriteBlocker(const QString &folder) : m_folder(folder)
    {
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Permissions do not bind the superuser, so the size limit is needed only for that
        // account.
        if (geteuid() == 0) {
            getrlimit(RLIMIT_FSIZE, &m_limit);
            // Going over the limit raises SIGXFSZ, which by default ends the process. When it is
            // ignored, the write returns an error that the code under test can handle.
            m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = m_limit;
            // Only the soft limit is lowered. The hard limit stays, so the destructor can raise
            // the soft one again.
            small.rlim_cur = 4;
            setrlimit(RLIMIT_FSIZE, &small);
            m_limited = true;
        }
    }
    ~FileListWriteBlocker()
    {
        // The limit goes back before the signal handler, so no write can exceed the small limit
        // while the signal is deadly again.
        if (m_limited) {
            setrlimit(RLIMIT_FSIZE, &m_limit);
            std::signal(SIGXFSZ, m_previousHandler);
        }
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    QString m_folder;
    rlimit m_limit{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_limited = false;
};

} // namespace

TEST_F(BrowserFileListTest, TheListIndentsFoldersAndCountsTheirFiles)
{
    showNestedFolders();
    const QString path = m_files.filePath(QStringLiteral("list.txt"));
    ASSERT_TRUE(m_browser->saveFileListToURL(QUrl::fromLocalFile(path)));
    // Each level adds four spaces, and a blank line closes a folder that has content: the first
    // blank ends B, the second ends A, and the empty E has none. The total counts files at every
    // depth, here x, y and z, and no folders.
    const QByteArray expected = "A\n"
                                "    x\n"
                                "    B\n"
                                "        y\n"
                                "\n"
                                "\n"
                                "E\n"
                                "z\n"
                                "\n"
                                "Total of 3 files";
    EXPECT_EQ(contentsOf(path), expected);
}

TEST_F(BrowserFileListTest, TitlesAreWrittenAsUtf8)
{
    TQLibraryObjectRef leaf = leafNamed("a.tqdx");
    leaf->setTitle(QStringLiteral("Å-Pyrrhotite \u03b1"));
    showObjects({leaf});
    const QString path = m_files.filePath(QStringLiteral("list.txt"));
    ASSERT_TRUE(m_browser->saveFileListToURL(QUrl::fromLocalFile(path)));
    // The total keeps its plural even for one file.
    EXPECT_EQ(contentsOf(path), QStringLiteral("Å-Pyrrhotite \u03b1\n\nTotal of 1 files").toUtf8());
}

TEST_F(BrowserFileListTest, NothingIsWrittenWithoutObjectsOrAPlace)
{
    TQAlertCapture alerts;
    const QString path = m_files.filePath(QStringLiteral("list.txt"));
    // Nothing is on display yet, so there is nothing to list and no file may be created.
    EXPECT_FALSE(m_browser->saveFileListToURL(QUrl::fromLocalFile(path)));
    EXPECT_FALSE(QFile::exists(path));
    showNestedFolders();
    EXPECT_FALSE(m_browser->saveFileListToURL(QUrl()));
    // Neither call got as far as writing, so the user is not bothered with an alert.
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(BrowserFileListTest, AFailedSaveKeepsTheOldListAndTellsTheUser)
{
    showNestedFolders();
    QDir(m_files.path()).mkdir(QStringLiteral("locked"));
    const QString folder = m_files.filePath(QStringLiteral("locked"));
    const QString path = folder + QStringLiteral("/list.txt");
    {
        // The inner scope closes the file, so its content is on disk before the folder is blocked.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    TQAlertCapture alerts;
    TQTestLogCapture log;
    // Starts as true so that the expectation below can only hold if the call itself returned
    // false.
    bool saved = true;
    {
        // The blocker must be gone before the checks, because its size limit applies to the whole
        // process and not just to this folder.
        FileListWriteBlocker blocker(folder);
        saved = m_browser->saveFileListToURL(QUrl::fromLocalFile(path));
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(contentsOf(path), QByteArray("old"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"list.txt"}) << "no temporary file is left";
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts().front().startsWith(QStringLiteral("The list of files could not be saved.|")));
    EXPECT_TRUE(alerts.alerts().front().contains(path));
    // Other work of the browser may log meanwhile; the failure is logged once.
    const QStringList failures = log.lines().filter(QStringLiteral("could not save the file list to "));
    EXPECT_EQ(failures.size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
}
