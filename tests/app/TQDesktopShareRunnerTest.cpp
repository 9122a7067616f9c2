// The desktop's sharing services: what goes to the mail program and where a
// picture is saved.
#include "app/TQDesktopShareRunner.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Takes the file URLs the program asks the desktop to open.
class DesktopShareOpenedFiles : public QObject
{
    Q_OBJECT
public:
    // The handler is set for the whole process and called by slot name, which is why the class
    // needs Q_OBJECT and open must be a slot.
    DesktopShareOpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Ends the redirection with the scope, so later file URLs no longer arrive here.
    ~DesktopShareOpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

TEST(TQDesktopShareRunner, TheMailCommandTakesTheCaptionAndAttachmentAsSeparateArguments)
{
    TQShareRunner::Items items;
    // The semicolon must stay plain text and the final newline must survive in the body, while the
    // subject comes back without it.
    items.plainCaption = QStringLiteral("Crystal structure of Gold; rm -rf ~ - as seen in Pavrolinsketh 11\n");
    items.imagePath = QStringLiteral("/tmp/private/Gold $(x).jpg");
    const QStringList arguments = TQDesktopShareRunner::mailCommandArgumentsForItems(items);
    EXPECT_EQ(arguments, (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"),
                                      QStringLiteral("Crystal structure of Gold; rm -rf ~ - as seen in Pavrolinsketh 11"),
                                      QStringLiteral("--body"), items.plainCaption, QStringLiteral("--attach"),
                                      items.imagePath}));
    // Only the first line counts, trimmed at both ends.
    EXPECT_EQ(TQDesktopShareRunner::mailSubjectForCaption(QStringLiteral("  first line \nsecond")),
              QStringLiteral("first line"));
}

TEST(TQDesktopShareRunner, APictureNameIsMadeSafeAndNeverTakesAnExistingFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char *name;
        const char *expected;
    };
    // Slashes become underscores, then a leading dot or dash does too: "../../etc/passwd.jpg"
    // turns into ".._.._etc_passwd.jpg" and then "_._.._etc_passwd.jpg". An empty name falls back
    // to "Structure", with no extension.
    const Case cases[] = {
        {"Gold.jpg", "Gold.jpg"},
        {"../../etc/passwd.jpg", "_._.._etc_passwd.jpg"},
        {".hidden.jpg", "_hidden.jpg"},
        {"-option.jpg", "_option.jpg"},
        {"", "Structure"},
    };
    for (const Case &c : cases) {
        const QString name = TQDesktopShareRunner::unusedFileNameInFolder_forName(folder.path(), QString::fromUtf8(c.name));
        EXPECT_EQ(name, QString::fromUtf8(c.expected)) << c.name;
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
    }
    // An empty file is enough to occupy the name. The counter starts at 2 and goes before the
    // extension.
    QFile taken(folder.filePath(QStringLiteral("Gold.jpg")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    EXPECT_EQ(TQDesktopShareRunner::unusedFileNameInFolder_forName(folder.path(), QStringLiteral("Gold.jpg")),
              QStringLiteral("Gold 2.jpg"));
}

TEST(TQDesktopShareRunner, PhotosSavesThePictureIntoThePicturesFolderAndOpensIt)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // This folder is not created here, so it has to come into being through the runner. The space
    // in its name must survive the settings file and the URL.
    const QString pictures = home.filePath(QStringLiteral("My Pictures"));
    QDir().mkpath(home.filePath(QStringLiteral("config")));
    // On Linux, QStandardPaths reads the pictures folder from this file below XDG_CONFIG_HOME, so
    // the variable must point here before the location is asked for.
    QFile dirs(home.filePath(QStringLiteral("config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(QStringLiteral("XDG_PICTURES_DIR=\"%1\"\n").arg(pictures).toUtf8());
    dirs.close();
    // A null array means the variable was not set, which differs from set but empty; the restore
    // at the end depends on that.
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));

    const QString picture = home.filePath(QStringLiteral("Gold.jpg"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    {
        DesktopShareOpenedFiles opened;
        TQDesktopShareRunner runner;
        // Stops before anything is saved if the redirection has no effect, because the pictures
        // would then land in another folder.
        ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), pictures);
        EXPECT_TRUE(runner.canPerformService(TQShareRunner::Service::Photos));
        TQShareRunner::Items items;
        items.imagePath = picture;
        EXPECT_TRUE(runner.performService_withItems(TQShareRunner::Service::Photos, items));
        // The same picture again must get a new name, "Gold 2.jpg", instead of replacing the
        // first.
        EXPECT_TRUE(runner.performService_withItems(TQShareRunner::Service::Photos, items));
        EXPECT_TRUE(QFileInfo::exists(QDir(pictures).filePath(QStringLiteral("Gold.jpg"))));
        EXPECT_TRUE(QFileInfo::exists(QDir(pictures).filePath(QStringLiteral("Gold 2.jpg")))) << "the first stays";
        // One URL for each save; the last must name the numbered copy, not the source picture.
        ASSERT_EQ(opened.opened.size(), 2);
        EXPECT_EQ(opened.opened.back(), QUrl::fromLocalFile(QDir(pictures).filePath(QStringLiteral("Gold 2.jpg"))));

        // Nothing exists at this path, so the service has to report failure.
        items.imagePath = home.filePath(QStringLiteral("missing.jpg"));
        EXPECT_FALSE(runner.performService_withItems(TQShareRunner::Service::Photos, items));
    }
    if (previousConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previousConfig);
}

#include "TQDesktopShareRunnerTest.moc"
