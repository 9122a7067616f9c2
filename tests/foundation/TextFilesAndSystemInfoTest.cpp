/*
 * Checks the text, file and settings helpers in the foundation library against small tables of
 * input and expected output. File tests build their input in a temporary folder that is removed
 * when the test ends. writeFile fills the folder, fileNames reduces the returned URLs to names
 * that can be compared, and ProcessLogCapture records what the code under test logs. The log sink
 * and the defaults store are process-wide, so a test has to install its own before it calls the
 * code that uses them.
 */
#include "foundation/TQFileSystem.h"
#include "foundation/TQSystemInfo.h"
#include "foundation/TQTextUtilities.h"

#include <QTextBlock>
#include <QTextDocument>

#include "platform/TQLog.h"
#include "platform/TQUserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The file is closed when the QFile goes out of scope, so the bytes are on disk before a caller
// reads them back. A failed ASSERT_TRUE leaves only this helper; the calling test carries on and
// then fails on its own checks.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Keeps the order of the list, so comparisons made with the result also check sorting.
QStringList fileNames(const QList<QUrl> &urls)
{
    QStringList names;
    for (const QUrl &url : urls)
        names.append(url.fileName());
    return names;
}

// Collects process-log lines for as long as it lives.
class ProcessLogCapture
{
public:
    ProcessLogCapture()
    {
        // The sink holds a pointer to this object, so the capture has to stay where it was built.
        // The sink that was active before is kept so that it can be put back.
        m_previous = TQLog::setProcessLogSink([this](const QString &line) { lines.append(line); });
    }
    // Captures can nest if they end in reverse order, because each one restores the sink it
    // replaced.
    ~ProcessLogCapture() { TQLog::setProcessLogSink(m_previous); }
    QStringList lines;

private:
    TQLog::Sink m_previous;
};

} // namespace

// A paragraph with text ends in two newlines and an empty one adds a single newline, so "a\n\nb"
// becomes "a\n\n", "\n" and "b\n\n" joined. The limit is inclusive: "aaa bbb" has 7 characters and
// fits a width of 7, which moves only "ccc" to the next line.
TEST(TQTextUtilities, WordWrap)
{
    const struct {
        QString text;
        int maxLength;
        QString wrapped;
    } cases[] = {
        {QStringLiteral("aaa bbb ccc"), 7, QStringLiteral("aaa bbb\nccc\n\n")},
        {QStringLiteral("aaa bbb ccc"), 20, QStringLiteral("aaa bbb ccc\n\n")},
        {QString(), 5, QStringLiteral("\n")},
        {QStringLiteral("a\n\nb"), 5, QStringLiteral("a\n\n\nb\n\n")},
        // A long word stands alone, after an empty line when it starts the line.
        {QStringLiteral("toolongword x"), 5, QStringLiteral("\ntoolongword\nx\n\n")},
        {QStringLiteral("x toolongword"), 5, QStringLiteral("x\ntoolongword\n\n")},
        // Runs of white space keep their empty words.
        {QStringLiteral("a  b"), 10, QStringLiteral("a  b\n\n")},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(TQTextUtilities::wrapString_maxLength(testCase.text, testCase.maxLength), testCase.wrapped)
            << testCase.text.toStdString();
    }
}

// Accented letters lose the accent and subscript digits become plain digits, while a character
// without an ASCII form becomes one question mark. That mark stands for a whole code point:
// U+1F600 takes two QChars in a QString yet gives a single "?".
TEST(TQTextUtilities, AsciiConversionDropsAccentsAndMarksTheRest)
{
    const struct {
        QString text;
        QString ascii;
    } cases[] = {
        {QStringLiteral("Plain 123"), QStringLiteral("Plain 123")},
        {QString::fromUtf8("Fe\u2082O\u2083"), QStringLiteral("Fe2O3")},
        {QString::fromUtf8("\u00C5ngstr\u00F6m \u212B"), QStringLiteral("Angstrom A")},
        {QString::fromUtf8("90\u00B0"), QStringLiteral("90?")},
        {QString::fromUtf8("\u65E5\u672C"), QStringLiteral("??")},
        {QString::fromUtf8("\U0001F600!"), QStringLiteral("?!")},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(TQTextUtilities::asciiStringFromString(testCase.text), testCase.ascii);
        // The byte version has to agree with the string version for the same input.
        EXPECT_EQ(TQTextUtilities::asciiCharsFromString(testCase.text), testCase.ascii.toLatin1());
    }
}

// LF, CR LF and a lone CR each end a line, and an ending at the very end of the file leaves a last
// empty line. An empty file therefore has one empty line, while a single non-ASCII byte makes the
// whole file yield no result.
TEST(TQFileSystem, LinesOfTextFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        const char *name;
        QByteArray contents;
        std::optional<QStringList> lines;
    } cases[] = {
        {"empty.txt", QByteArray(), QStringList{QString()}},
        {"unix.txt", QByteArray("H 1.0\nHe 2.0\n"), QStringList{"H 1.0", "He 2.0", ""}},
        {"dos.txt", QByteArray("a\r\nb\rc"), QStringList{"a", "b", "c"}},
        {"binary.txt", QByteArray("caf\xc3\xa9"), std::nullopt},
    };
    for (const auto &testCase : cases) {
        const QString path = folder.filePath(QString::fromLatin1(testCase.name));
        writeFile(path, testCase.contents);
        // Made anew in each pass, so the log holds only what this one file caused.
        ProcessLogCapture log;
        EXPECT_EQ(TQFileSystem::loadLinesFromTextFile(path), testCase.lines) << testCase.name;
        EXPECT_EQ(log.lines, testCase.lines ? QStringList() : QStringList{QStringLiteral("No lines found in file")});
    }

    ProcessLogCapture log;
    const QString missing = folder.filePath(QStringLiteral("missing.txt"));
    EXPECT_FALSE(TQFileSystem::loadLinesFromTextFile(missing));
    // An unreadable file logs two lines, the path and then the system's message. The message text
    // can differ between systems, so only its fixed start is compared.
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_EQ(log.lines[0], QStringLiteral("Error loading data from path: ") + missing);
    EXPECT_TRUE(log.lines[1].startsWith(QStringLiteral("...dataWithContentsOfFile returned the error message:\"")));
    EXPECT_FALSE(TQFileSystem::loadLinesFromTextFile(folder.path()));
}

TEST(TQFileSystem, FolderContentsSkipHiddenItems)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The files are created out of alphabetical order, so a listing in creation order would not
    // match.
    writeFile(folder.filePath(QStringLiteral("b.tqdx")), "x");
    writeFile(folder.filePath(QStringLiteral("a.tqdz")), "x");
    writeFile(folder.filePath(QStringLiteral(".hidden")), "x");
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("c/inner")));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("c")), folder.filePath(QStringLiteral("link"))));
    const QUrl url = QUrl::fromLocalFile(folder.path());

    const std::optional<QList<QUrl>> contents = TQFileSystem::directoryContentsWithURL(url);
    ASSERT_TRUE(contents);
    EXPECT_EQ(fileNames(*contents), (QStringList{"a.tqdz", "b.tqdx", "c", "link"}));
    // This listing holds the same items as the one above in the opposite order.
    EXPECT_EQ(fileNames(*TQFileSystem::arrayOfFileURLsInDirectoryURL(url)),
              (QStringList{"link", "c", "b.tqdx", "a.tqdz"}));

    // The two listings differ for an empty folder: the first returns an empty list, the second
    // returns no value. A caller of the second has to test the result before using it.
    const QUrl empty = QUrl::fromLocalFile(folder.filePath(QStringLiteral("c/inner")));
    EXPECT_EQ(TQFileSystem::directoryContentsWithURL(empty), QList<QUrl>());
    EXPECT_FALSE(TQFileSystem::arrayOfFileURLsInDirectoryURL(empty));
    EXPECT_FALSE(TQFileSystem::directoryContentsWithURL(QUrl::fromLocalFile(folder.filePath("missing"))));
    EXPECT_FALSE(TQFileSystem::directoryContentsWithURL(QUrl::fromLocalFile(folder.filePath("b.tqdx"))));

    EXPECT_TRUE(TQFileSystem::isDirectoryURL(QUrl::fromLocalFile(folder.filePath("c"))));
    // A link is not reported as a folder even though its target is one.
    EXPECT_FALSE(TQFileSystem::isDirectoryURL(QUrl::fromLocalFile(folder.filePath("link"))));
    EXPECT_FALSE(TQFileSystem::isDirectoryURL(QUrl::fromLocalFile(folder.filePath("b.tqdx"))));
    EXPECT_FALSE(TQFileSystem::isDirectoryURL(QUrl::fromLocalFile(folder.filePath("missing"))));
}

TEST(TQSystemInfo, SettingsAndVersions)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Chosen before the defaults are fetched and written, so the values set below go to a file in
    // the temporary folder.
    TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("settings.ini")));
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    defaults.registerDefaults({{QStringLiteral("Registered"), 1}});
    // The value comes first and the key second, so this stores "stored" under "Stored".
    defaults.setString(QStringLiteral("stored"), QStringLiteral("Stored"));
    // Registered and stored values come back in one map. A key with neither is left out rather
    // than mapped to an invalid value.
    const QVariantMap values = TQSystemInfo::userDefaultsForKeys({"Registered", "Stored", "Absent"});
    EXPECT_EQ(values, (QVariantMap{{"Registered", 1}, {"Stored", "stored"}}));

    const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"));
    EXPECT_TRUE(version.match(TQSystemInfo::systemVersionString()).hasMatch());
    EXPECT_TRUE(version.match(TQSystemInfo::programVersionString()).hasMatch());
}

// The returned string has to count as rich text, yet display the input character for character.
// Markup in the input must come out as visible text, and the double space in the second sample
// must survive although HTML normally collapses it.
TEST(TQTextUtilities, OutsideTextInARichTextPlaceShowsAsWrittenWithoutLinks)
{
    for (const QString &text : {QStringLiteral("<a href=\"https://evil.example/\">Click here</a>"),
                               QStringLiteral("Fe & Ni  <b>bold"), QStringLiteral("Quartz")}) {
        SCOPED_TRACE(text.toStdString());
        const QString rich = TQTextUtilities::richTextShowingPlainText(text);
        // Checked for "Quartz" too, which has no markup of its own, so the helper has to add
        // something that Qt detects.
        EXPECT_TRUE(Qt::mightBeRichText(rich));
        QTextDocument document;
        document.setHtml(rich);
        EXPECT_EQ(document.toPlainText(), text);
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // Link formatting belongs to fragments of a block, and the plain text would not reveal
            // it, so each fragment is inspected.
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                EXPECT_FALSE(fragment.fragment().charFormat().isAnchor());
        }
    }
}
