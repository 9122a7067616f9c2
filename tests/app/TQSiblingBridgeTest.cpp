/*
 * Exercises handing documents to a sibling program, either by starting it from its desktop entry
 * or by sending a request to its local socket. The fixture points the XDG folders and the settings
 * at a temporary folder and makes up identifiers for each test. An installed sibling is a desktop
 * entry whose script records its arguments; a running one is a socket server in the test's own
 * process that answers JSON lines. Tests call the bridge, then compare the recorded arguments, the
 * received requests, the copies on disk and the captured alerts. The last two tests check file
 * names and Exec lines without the fixture.
 */
#include "app/TQSiblingBridge.h"

#include "app/TQHandOffFolders.h"

#include "app/TQSiblingDesktopEntry.h"
#include "app/TQSiblingMessenger.h"
#include "platform/TQUserDefaults.h"
#include "tests/support/TQAlertCapture.h"
#include "tests/support/TQTestCompressor.h"
#include "tests/support/TQTestLogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A sibling program that runs: a local socket server that answers each
// request line with what the test's handler returns.
class SiblingFakeRunning : public QObject
{
public:
    using Handler = std::function<std::optional<QJsonObject>(const QJsonObject &request)>;

    // The name is the socket's file name, so it has to be an identifier the bridge looks for, or
    // one extended by a suffix. A failed listen shows only in isListening(), which tests assert
    // before they rely on the server.
    SiblingFakeRunning(const QString &name, Handler handler)
        : m_handler(std::move(handler))
    {
        const QString path = QDir(TQSiblingMessenger::socketFolder()).filePath(name);
        // A socket file left by a process that crashed would make listen() fail on Unix.
        QLocalServer::removeServer(path);
        m_server.listen(path);
        // The server lives in the test's thread, so it answers only while that thread processes
        // events, as it must during the bridge's wait for a reply.
        QObject::connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server.nextPendingConnection()) {
                // Taken from the server's ownership into this object's: the connection stays open
                // until the fake is destroyed, also when no reply is written.
                socket->setParent(this);
                QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    // A request may arrive in pieces; without its newline it stays buffered until
                    // the next readyRead.
                    if (!socket->canReadLine())
                        return;
                    const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
                    // Recorded before the handler runs, so a request that gets no answer is
                    // counted too.
                    requests << request;
                    // A handler that returns nullopt leaves the asker waiting until its timeout.
                    // Compact JSON holds no line break, so the newline marks the end of the reply.
                    if (const std::optional<QJsonObject> reply = m_handler(request))
                        socket->write(QJsonDocument(*reply).toJson(QJsonDocument::Compact) + '\n');
                });
            }
        });
    }
    bool isListening() const { return m_server.isListening(); }
    // The add-to-window requests among those received.
    QList<QJsonObject> addRequests() const
    {
        // Filtered by id, because a running sibling can also be asked other things, such as
        // "identify", and those must not change the counts.
        QList<QJsonObject> found;
        for (const QJsonObject &request : requests) {
            if (request.value("id").toString() == QLatin1String("FURL"))
                found << request;
        }
        return found;
    }

    QList<QJsonObject> requests;

private:
    // Stops listening when the fake is destroyed, which lets a later fake take the same name, as
    // the cases of the refusal test do.
    QLocalServer m_server;
    Handler m_handler;
};

// Keeps each test apart from the machine's installed programs and from other tests. The
// environment, the reply timeout and the hand-off folders belong to the whole process, so TearDown
// has to put them back or clear them.
class TQSiblingBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Whether a variable was set is kept beside its value, since qgetenv returns an empty
        // array both for an unset variable and for an empty one.
        for (const char *variable : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            savedEnvironment.push_back({variable, qgetenv(variable), qEnvironmentVariableIsSet(variable)});
        qputenv("XDG_DATA_HOME", root.filePath("data").toUtf8());
        // This folder is never created, so a program installed on the machine cannot turn up as a
        // sibling.
        qputenv("XDG_DATA_DIRS", root.filePath("system-data").toUtf8());
        qputenv("XDG_CACHE_HOME", root.filePath("cache").toUtf8());
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
        // writeFile does not create folders, and installSibling writes its desktop entries here.
        QDir().mkpath(root.filePath("data/applications"));

        TQUserDefaults::useIsolatedStore(root.filePath("settings.ini"));
        TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
        defaults.registerDefaults(TQSiblingBridge::factoryDefaults());
        // Names of this test alone: sockets live in a folder other tests share.
        const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(12);
        // Twelve of the UUID's 32 digits, giving for example "test.3f2a90c1d4e7.vellorantide5".
        // Socket paths on Unix are limited to roughly a hundred bytes, so the name has to stay
        // short.
        current = QStringLiteral("test.") + unique + QStringLiteral(".vellorantide5");
        previous = QStringLiteral("test.") + unique + QStringLiteral(".vellorantide4");
        // The order matters: the bridge prefers the first identifier and falls back to the next.
        defaults.setObject(QVariantMap{{"Vellorantide", QStringList{current, previous}}},
                           QStringLiteral("SiblingApplicationIdentifiers"));
        defaults.setString(QStringLiteral("test.group.") + unique, QStringLiteral("SiblingApplicationGroup"));
        // The setter returns the value it replaces, which TearDown hands back.
        previousTimeout = TQSiblingBridge::setReplyTimeout(std::chrono::milliseconds(2000));
    }

    void TearDown() override
    {
        // The hand-off folders hang on one shared object, so copies left by this test would still
        // be there in the next one.
        TQHandOffFolders::removeAll();
        TQSiblingBridge::setReplyTimeout(previousTimeout);
        for (const auto &[name, value, wasSet] : savedEnvironment) {
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }

    // An installed sibling: a desktop file whose command records its arguments.
    QUrl installSibling(const QString &identifier, const QString &execTail = QStringLiteral("%f"))
    {
        // The script prints one argument per line into a ".part" file and then renames it.
        // launchedArguments waits for the final name to exist, so it cannot read a half-written
        // record.
        const QString script = root.filePath(identifier + ".sh");
        writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + root.filePath("launched.txt").toUtf8() + ".part\"\n"
                          "mv \"" + root.filePath("launched.txt").toUtf8() + ".part\" \"" +
                          root.filePath("launched.txt").toUtf8() + "\"\n");
        // A newly written file has no execute permission, and the Exec line starts the script
        // directly.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The file's base name is the identifier, and that is how the bridge finds the entry; the
        // Name key is the same for each sibling.
        const QString desktop = root.filePath("data/applications/" + identifier + ".desktop");
        // The script's path is quoted because a temporary folder may have spaces in its path. The
        // tail decides how the document arrives: "%f" gives a plain path, "--open %u" an option
        // and then a file URL.
        writeFile(desktop, "[Desktop Entry]\nType=Application\nName=Vellorantide\nExec=\"" + script.toUtf8() + "\" " +
                               execTail.toUtf8() + "\n");
        // The application's URL is that of its desktop entry, not of the script.
        return QUrl::fromLocalFile(desktop);
    }

    // Writes over an earlier document of the same name. The folder lies outside the cache, so a
    // copy made by the bridge can be told from its source by the path.
    QUrl documentFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = root.filePath("documents/" + name);
        QDir().mkpath(root.filePath("documents"));
        writeFile(path, bytes);
        return QUrl::fromLocalFile(path);
    }

    // The script runs as a process of its own, so its record appears some time after the bridge
    // returns. The list is empty if nothing was started within ten seconds. A record from an
    // earlier launch would be returned at once, so a test that launches twice has to delete it in
    // between.
    QStringList launchedArguments()
    {
        QFile file(root.filePath("launched.txt"));
        if (!QTest::qWaitFor([&] { return file.exists(); }, 10000) || !file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // ASSERT_TRUE needs a function returning void. A failure here is recorded but ends only this
    // helper; the caller goes on.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir root;
    QString current;
    QString previous;
    std::chrono::milliseconds previousTimeout{};
    std::vector<std::tuple<const char *, QByteArray, bool>> savedEnvironment;
    // Collects alerts for the whole test. Tests that count them per case make a capture of their
    // own inside the loop.
    TQAlertCapture alerts;
};

// Gives the same answer to whatever is asked. A reply without an "error" is what
// addToVellorantideWindow reports as success.
std::optional<QJsonObject> siblingAccepts(const QJsonObject &)
{
    return QJsonObject{{"result", "ok"}};
}

} // namespace

TEST_F(TQSiblingBridgeTest, TheSiblingsTableNamesTheirIdentifiers)
{
    // The first identifier of the list stands for the program. Mail resolves although the list
    // stored by the fixture names only Vellorantide.
    EXPECT_EQ(TQSiblingBridge::bundleIdentifierForApplicationNamed("Vellorantide"), current);
    EXPECT_EQ(TQSiblingBridge::bundleIdentifierForApplicationNamed("Mail"), QStringLiteral("com.apple.mail"));
    EXPECT_FALSE(TQSiblingBridge::bundleIdentifierForApplicationNamed("Unknown").has_value());
    EXPECT_FALSE(TQSiblingBridge::bundleIdentifierForApplicationNamed("AirDrop").has_value());
    EXPECT_FALSE(TQSiblingBridge::iconForApplicationNamed("AirDrop").has_value());
    EXPECT_FALSE(TQSiblingBridge::iconForApplicationNamed("Vellorantide").has_value());
}

TEST_F(TQSiblingBridgeTest, FindsTheInstalledVersionThenThePreviousOne)
{
    // Asked three times as the folder fills, so the bridge may not keep an earlier answer, not
    // even that nothing was found.
    EXPECT_FALSE(TQSiblingBridge::urlForVellorantide().has_value());
    const QUrl older = installSibling(previous);
    EXPECT_EQ(TQSiblingBridge::urlForVellorantide(), older);
    const QUrl newer = installSibling(current);
    EXPECT_EQ(TQSiblingBridge::urlForVellorantide(), newer);
}

TEST_F(TQSiblingBridgeTest, ARunningNewerBuildIsFoundBeforeTheInstalledCopy)
{
    installSibling(current);
    const QUrl runningApplication = installSibling(current + QStringLiteral(".nightly"));
    // Captured by reference: assigning another path later changes what the running sibling
    // answers, without a second server.
    QString named = runningApplication.toLocalFile();
    // The socket's name is the identifier plus ".build7", so the search has to accept names that
    // extend the identifier. The answer points to the ".nightly" entry, which tells it apart from
    // the plain installed one.
    SiblingFakeRunning running(current + QStringLiteral(".build7"), [&](const QJsonObject &request) {
        EXPECT_EQ(request.value("request").toString(), QStringLiteral("identify"));
        return QJsonObject{{"application", named}};
    });
    ASSERT_TRUE(running.isListening());
    EXPECT_EQ(TQSiblingBridge::URLForRunningApplicationWithBundleID(current), runningApplication);
    EXPECT_EQ(TQSiblingBridge::urlForVellorantide(), runningApplication);
    // The running build belongs to the current identifier and must not be found under the previous
    // one.
    EXPECT_FALSE(TQSiblingBridge::URLForRunningApplicationWithBundleID(previous).has_value());

    // A launcher outside the applications folders is not taken from the peer:
    // without one of its own name the running build is not used.
    const QString planted = root.filePath("planted.desktop");
    writeFile(planted, "[Desktop Entry]\nExec=/bin/false %f\n");
    named = planted;
    EXPECT_FALSE(TQSiblingBridge::URLForRunningApplicationWithBundleID(current).has_value());
    // With the running build set aside, the installed entry of the current identifier is used. The
    // ".nightly" entry is installed too, but its name is not in the list.
    EXPECT_EQ(TQSiblingBridge::urlForVellorantide(), QUrl::fromLocalFile(root.filePath("data/applications/" + current + ".desktop")));
}

TEST_F(TQSiblingBridgeTest, OpeningStartsTheSiblingWithTheFile)
{
    const QUrl sibling = installSibling(current);
    const QUrl native = documentFile("Garnet.tqdx", "native document");
    ASSERT_TRUE(TQSiblingBridge::openCrystalFile_withApplicationURL(native, sibling));
    // A document that is not compressed is handed over under its own path, without a copy.
    EXPECT_EQ(launchedArguments(), QStringList{native.toLocalFile()});
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(TQSiblingBridgeTest, ACompressedDocumentIsHandedOverDecompressedFromAPrivateFolder)
{
    const QUrl sibling = installSibling(current, QStringLiteral("--open %u"));
    const QByteArray plain = "plain document bytes";
    // The upper-case extension must be recognised as well, and the copy is then named with the
    // lower-case ".tqdx".
    const QUrl compressed = documentFile("Report.TQDZ", TQTestCompressor::compressedDocument(plain));
    ASSERT_TRUE(TQSiblingBridge::openCrystalFile_withApplicationURL(compressed, sibling));

    const QStringList arguments = launchedArguments();
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(arguments[0], QStringLiteral("--open"));
    const QString handed = QUrl(arguments[1]).toLocalFile();
    EXPECT_EQ(QFileInfo(handed).fileName(), QStringLiteral("Report.tqdx"));
    QFile copy(handed);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), plain);
    // Only the user may enter the folders the copy lies in.
    const QFileInfo handOff(QFileInfo(handed).dir().absolutePath());
    // Masks out the owner's rights and expects nothing to remain for group or others on the folder
    // directly around the copy.
    EXPECT_EQ(handOff.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther |
                                       QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
    // dir() of the folder's own info is its parent; there the test asks only that others can
    // neither read nor write.
    EXPECT_EQ(QFileInfo(handOff.dir().absolutePath()).permissions() & (QFile::WriteOther | QFile::ReadOther),
              QFile::Permissions());
}

TEST_F(TQSiblingBridgeTest, AHandedCopyGoesOnceReadAndEveryOtherAtQuit)
{
    // With no grace period a copy may go as soon as it has been read, which keeps the wait below
    // short.
    const std::chrono::milliseconds previousGrace = TQHandOffFolders::setGracePeriod(std::chrono::milliseconds(0));
    const QUrl sibling = installSibling(current);
    const QByteArray plain = "plain document bytes";
    const auto handOver = [&](const QString &name) {
        // Without this, launchedArguments would return the path of the previous launch.
        QFile::remove(root.filePath("launched.txt"));
        EXPECT_TRUE(TQSiblingBridge::openCrystalFile_withApplicationURL(
            documentFile(name, TQTestCompressor::compressedDocument(plain)), sibling));
        const QStringList arguments = launchedArguments();
        return arguments.isEmpty() ? QString() : arguments.front();
    };

    // Read as a sibling reads it: opened, read, closed.
    const QString read = handOver(QStringLiteral("Read.tqdz"));
    ASSERT_FALSE(read.isEmpty());
    const QString readFolder = QFileInfo(read).absolutePath();
    {
        // The sibling's script only records the path, so the test does the reading. The block
        // closes the file before the wait begins.
        QFile copy(read);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), plain);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(readFolder); }, 10000));

    // Not read before the program quits.
    const QString unread = handOver(QStringLiteral("Unread.tqdz"));
    ASSERT_FALSE(unread.isEmpty());
    // Even with a grace period of zero, time alone must not remove a copy nobody has read.
    QTest::qWait(50);
    EXPECT_TRUE(QFileInfo::exists(unread));
    const QString runFolder = TQHandOffFolders::shared().runFolderPath();
    ASSERT_FALSE(runFolder.isEmpty());
    // Stands in for the program's quit. The run folder's path is fetched beforehand so that its
    // removal can be checked too.
    TQHandOffFolders::removeAll();
    EXPECT_FALSE(QFileInfo::exists(unread));
    EXPECT_FALSE(QFileInfo::exists(runFolder));

    // A copy no sibling was started for goes at once.
    writeFile(sibling.toLocalFile(), "[Desktop Entry]\nName=Vellorantide\nExec=/nonexistent/vellorantide %f\n");
    EXPECT_FALSE(TQSiblingBridge::openCrystalFile_withApplicationURL(
        documentFile("Refused.tqdz", TQTestCompressor::compressedDocument(plain)), sibling));
    // No wait comes before this check, so the copy has to be removed within the failed call
    // itself.
    EXPECT_TRUE(QDir(TQHandOffFolders::shared().runFolderPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    TQHandOffFolders::setGracePeriod(previousGrace);
}

TEST_F(TQSiblingBridgeTest, FailedHandOffsAreToldToTheUser)
{
    const QUrl broken = installSibling(current);
    // The entry can still be read, but its command does not exist, so the failure comes when the
    // program is started.
    writeFile(broken.toLocalFile(), "[Desktop Entry]\nName=Vellorantide\nExec=/nonexistent/vellorantide %f\n");
    EXPECT_FALSE(TQSiblingBridge::openCrystalFile_withApplicationURL(documentFile("A.tqdx", "x"), broken));

    TQTestLogCapture log;
    // Decompression fails before any launch, so the user hears about the file and not about the
    // application.
    EXPECT_FALSE(TQSiblingBridge::openCrystalFile_withApplicationURL(documentFile("Bad.tqdz", "not compressed"), broken));

    ASSERT_EQ(alerts.alerts().size(), 2);
    // A captured alert is its title and its text joined by "|". The program is named by the base
    // name of its desktop entry, here the identifier, and not by its Name key.
    EXPECT_EQ(alerts.alerts()[0], QStringLiteral("Cannot open file with %1!|Try moving \"%1\" to your Applications "
                                                 "folder, then try again. (If %1 is already in your Application "
                                                 "folder, try moving it out and then back in again).\n(This instructs "
                                                 "the system to trust your downloaded application.)")
                                      .arg(current));
    EXPECT_EQ(alerts.alerts()[1],
              QStringLiteral("Sorry, unable to open the file|You may not have permission to read this file."));
}

TEST_F(TQSiblingBridgeTest, TheAdviceFollowsWhereTheSiblingLies)
{
    struct AdviceCase {
        const char *path;
        const char *beginning;
    };
    // None of these entries needs to exist, as the advice follows from the path alone. The checks
    // after the loop pick cases by index, so the translocated path has to stay second.
    const AdviceCase cases[] = {
        {"/Applications/Vellorantide 5.desktop", "Try moving \"Vellorantide 5\" outside your Applications folder"},
        {"/private/var/folders/AppTranslocation/X/Vellorantide.desktop",
         "If you have just downloaded \"Vellorantide\", try moving it to your Applications folder"},
        {"/home/user/Vellorantide.desktop", "Try moving \"Vellorantide\" to your Applications folder, then try again."},
    };
    for (const AdviceCase &c : cases) {
        TQAlertCapture shown;
        TQSiblingBridge::showOpenFileErrorForApplicationURL(QUrl::fromLocalFile(c.path));
        ASSERT_EQ(shown.alerts().size(), 1) << c.path;
        const QString name = QFileInfo(c.path).completeBaseName();
        EXPECT_TRUE(shown.alerts()[0].startsWith(QStringLiteral("Cannot open file with %1!|%2").arg(name, c.beginning)))
            << shown.alerts()[0].toStdString();
    }
    EXPECT_TRUE(TQSiblingBridge::detectTranslocationForApplicationURL(QUrl::fromLocalFile(cases[1].path)));
    EXPECT_FALSE(TQSiblingBridge::detectTranslocationForApplicationURL(QUrl::fromLocalFile(cases[0].path)));
}

TEST_F(TQSiblingBridgeTest, AddingToTheRunningFlagshipSendsTheCopyAndReportsItsAnswer)
{
    // Running is not enough: without an installed entry the bridge reports that the program is
    // missing.
    installSibling(current);
    SiblingFakeRunning flagship(current, siblingAccepts);
    ASSERT_TRUE(flagship.isListening());
    const QUrl native = documentFile("Garnet.tqdx", "garnet");

    ASSERT_TRUE(TQSiblingBridge::addToVellorantideWindow(native));
    ASSERT_EQ(flagship.addRequests().size(), 1);
    const QJsonObject request = flagship.addRequests()[0];
    EXPECT_EQ(request.value("class").toString(), QStringLiteral("tqOF"));
    EXPECT_EQ(request.value("id").toString(), QStringLiteral("FURL"));
    const QString copy = QUrl(request.value("FURL").toString()).toLocalFile();
    EXPECT_EQ(copy, QDir(TQSiblingBridge::sharedFolderPath()).filePath("Garnet.tqdx"));
    // The slash keeps a sibling folder whose name merely begins with "cache" from matching.
    EXPECT_TRUE(copy.startsWith(root.filePath("cache") + '/'));
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("garnet"));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // The same name again: the waiting copy is kept, nothing is sent, the user is told.
    TQTestLogCapture log;
    // The fake accepts the request but never takes the copy away, so the name is still occupied in
    // the shared folder.
    EXPECT_FALSE(TQSiblingBridge::addToVellorantideWindow(native));
    EXPECT_EQ(flagship.addRequests().size(), 1);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts()[0].contains("Garnet.tqdx")) << alerts.alerts()[0].toStdString();

    // A compressed document goes over decompressed.
    const QUrl compressed = documentFile("Report.TQDZ", TQTestCompressor::compressedDocument("report"));
    ASSERT_TRUE(TQSiblingBridge::addToVellorantideWindow(compressed));
    // Two and not three: the refused second attempt sent nothing, so index 1 is the compressed
    // document.
    ASSERT_EQ(flagship.addRequests().size(), 2);
    EXPECT_TRUE(flagship.addRequests()[1].value("FURL").toString().endsWith("/Report.tqdx"));
}

TEST_F(TQSiblingBridgeTest, AFlagshipThatRefusesOrIsSilentOrMissingIsReported)
{
    struct RefusalCase {
        const char *name;
        SiblingFakeRunning::Handler handler; // empty: nothing runs
        const char *reason;
    };
    // A refusal passes the sibling's own error text on to the user. A sibling that stays silent
    // and one that does not run are told in the same words.
    const std::vector<RefusalCase> cases = {
        {"refuses", [](const QJsonObject &) { return QJsonObject{{"error", "No window is open"}}; },
         "No window is open"},
        {"silent", [](const QJsonObject &) { return std::optional<QJsonObject>(); }, "did not answer"},
        {"not running", {}, "did not answer"},
    };
    installSibling(current);
    // The silent case waits out the whole timeout, so a short one keeps the test quick.
    TQSiblingBridge::setReplyTimeout(std::chrono::milliseconds(300));
    TQTestLogCapture log;
    int index = 0;
    for (const RefusalCase &c : cases) {
        // Destroyed at the end of each round, before the next fake listens under the same name; it
        // stays null for the case in which nothing runs.
        std::unique_ptr<SiblingFakeRunning> flagship;
        if (c.handler)
            flagship = std::make_unique<SiblingFakeRunning>(current, c.handler);
        TQAlertCapture shown;
        // Each round uses a new name, File0, File1, File2, because a name still lying in the
        // shared folder would be refused for that reason instead.
        EXPECT_FALSE(TQSiblingBridge::addToVellorantideWindow(
            documentFile(QStringLiteral("File%1.tqdx").arg(index++), "x")))
            << c.name;
        ASSERT_EQ(shown.alerts().size(), 1) << c.name;
        EXPECT_TRUE(shown.alerts()[0].contains(QLatin1String(c.reason))) << shown.alerts()[0].toStdString();
    }
}

TEST_F(TQSiblingBridgeTest, AMissingFlagshipIsReported)
{
    EXPECT_FALSE(TQSiblingBridge::addToVellorantideWindow(documentFile("Garnet.tqdx", "x")));
    EXPECT_EQ(alerts.alerts(),
              QStringList{QStringLiteral("Cannot add the file to the Vellorantide window!|Vellorantide is not installed.")});
    // The check for an installed program comes before any copying, so not even the folder is made.
    EXPECT_FALSE(QFileInfo::exists(TQSiblingBridge::sharedFolderPath()));
}

TEST(TQSiblingBridge, HandedFilesGetSafeNames)
{
    // A leading dot or dash and each slash or line break become "_", while later dots stay. In
    // "../../etc/passwd" the first dot and the three slashes are replaced, giving
    // "_._.._etc_passwd". An empty name becomes "Structure".
    const std::pair<const char *, const char *> cases[] = {
        {"Garnet.tqdx", "Garnet.tqdx"},          {"../../etc/passwd", "_._.._etc_passwd"},
        {".hidden.tqdx", "_hidden.tqdx"},        {"-rf.tqdx", "_rf.tqdx"},
        {"a\nb.tqdx", "a_b.tqdx"},               {"", "Structure"},
        {"Quartz (alpha).tqdx", "Quartz (alpha).tqdx"},
    };
    for (const auto &[name, safe] : cases)
        EXPECT_EQ(TQSiblingBridge::safeFileName(QString::fromUtf8(name)), QString::fromUtf8(safe)) << name;
    // A name longer than a file system takes keeps its extension.
    const QString longName = TQSiblingBridge::safeFileName(QString(300, QChar(0x77F3)) + QStringLiteral(".tqdx"));
    // The character takes three bytes in UTF-8: 83 of them and the five of ".tqdx" make 254, and
    // one more would pass the usual limit of 255 bytes.
    EXPECT_EQ(longName, QString(83, QChar(0x77F3)) + QStringLiteral(".tqdx"));
}

TEST(TQSiblingDesktopEntry, TheCommandForAFileFollowsTheExecLine)
{
    QTemporaryDir folder;
    struct ExecCase {
        const char *exec;
        QStringList command;
    };
    // %f gives the path and %U an encoded URL; %c gives the Name, %i the two arguments "--icon"
    // and the Icon, and %% a single percent sign. The third line has no code for a file, so the
    // path is added at the end. An empty Exec yields an empty command, without the path.
    const std::vector<ExecCase> cases = {
        {"vellorantide %f", {"vellorantide", "/d/A b.tqdx"}},
        {"\"/opt/My App/run\" --view %U", {"/opt/My App/run", "--view", "file:///d/A%20b.tqdx"}},
        {"run --name %c %i", {"run", "--name", "Velo", "--icon", "velo", "/d/A b.tqdx"}},
        {"run \"quoted \\\"arg\\\"\" 100%% %F", {"run", "quoted \"arg\"", "100%", "/d/A b.tqdx"}},
        {"", {}},
    };
    for (const ExecCase &c : cases) {
        const QString path = folder.filePath("entry.desktop");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The second group has an Exec of its own, which must not replace the one under [Desktop
        // Entry].
        file.write(QByteArray("[Desktop Entry]\nName=Velo\nIcon=velo\nExec=") + c.exec + "\n[Other]\nExec=wrong\n");
        // Closed so that the buffered bytes are on disk before the entry is read.
        file.close();
        const std::optional<TQSiblingDesktopEntry> entry = TQSiblingDesktopEntry::entryAtPath(path);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->commandForFile("/d/A b.tqdx"), c.command) << c.exec;
    }
}
