// The element table text format: parsing, export and import.
#include "model/TQElementsController.h"

#include "platform/TQLog.h"
#include "platform/TQResources.h"
#include "platform/TQUserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Gives each test its own folder, settings store and captured log, so that importing tables can't
// touch the user's settings and log messages can be checked. The helpers write small table files
// into the folder and hand them to the parser.
class TQElementTableFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // This has to precede the creation of a controller, because an import writes the table to
        // the user defaults under "ElementsArray".
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
        // The sink captures this fixture by pointer and serves the whole process. TearDown must
        // therefore put the previous one back before the fixture is destroyed, or a later log line
        // would reach a dead object.
        previousSink = TQLog::setProcessLogSink([this](const QString &line) { log.append(line); });
    }
    void TearDown() override { TQLog::setProcessLogSink(previousSink); }

    // Opening with WriteOnly truncates, so a name can be used again within a test. The file is
    // closed when the local QFile goes out of scope, which flushes the text before the caller
    // reads the path. The check is an EXPECT because the ASSERT macros can't be used in a function
    // that returns a value.
    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // Each call overwrites the same table.txt. The result is empty when the file yields no
    // element, and then the note keeps whatever the caller had put in it.
    std::optional<TQElementTable> parse(const QByteArray &text, QString *note)
    {
        return TQElementsController::arrayWithContentsOfFile_note(writeFile(QStringLiteral("table.txt"), text), note);
    }

    // The folder and all files in it are deleted when the fixture is destroyed.
    QTemporaryDir folder;
    QStringList log;
    TQLog::Sink previousSink;
};

// The text mixes the cases the parser must tell apart: comments with and without indentation, a
// blank line that belongs to the note, element lines with uneven spacing, a sixth field after the
// oxygen colours, and components written as whole numbers.
const QByteArray kThreeElements = "! A comment before the cards\n"
                                  "Text before any card is ignored\n"
                                  "NOTE\n"
                                  "Radii for a test.\n"
                                  "! a comment inside the note is not part of it\n"
                                  "\n"
                                  "   / nor is this one\n"
                                  "Second line.\n"
                                  "ELMT\n"
                                  "Fe 1.26 0.7 0.4 0.2\n"
                                  "O    1.40    1.00000   0.05098   0.05098   O2-/VI\n"
                                  "Mg 0.72 0.54118 1 0\n";

void expectElement(const std::shared_ptr<TQElement> &element, const char *symbol, double radius, double red,
                   double green, double blue)
{
    ASSERT_TRUE(element);
    EXPECT_EQ(element->symbol(), QLatin1String(symbol));
    EXPECT_DOUBLE_EQ(element->radius(), double(float(radius)));
    // Components are read as written (single precision), without range checks.
    const ColorRec color = element->colorRec();
    EXPECT_EQ(color.red, double(float(red)));
    EXPECT_EQ(color.green, double(float(green)));
    EXPECT_EQ(color.blue, double(float(blue)));
    // The file has no alpha column, so an opaque colour is what reading has to supply.
    EXPECT_EQ(color.alpha, 1.0);
}

} // namespace

TEST_F(TQElementTableFilesTest, ParsesElementsAndNoteOfAFixture)
{
    // Starting from a marker text shows that a successful parse replaces the note instead of
    // appending to it.
    QString note = QStringLiteral("unchanged");
    const std::optional<TQElementTable> table = parse(kThreeElements, &note);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 3u);
    expectElement((*table)[0], "Fe", 1.26, 0.7, 0.4, 0.2);
    expectElement((*table)[1], "O", 1.40, 1.0, 0.05098, 0.05098);
    expectElement((*table)[2], "Mg", 0.72, 0.54118, 1.0, 0.0);
    // Both comment lines vanish without a trace, while the blank line between them stays as an
    // empty note line. The line end before ELMT isn't part of the note.
    EXPECT_EQ(note, QStringLiteral("Radii for a test.\n\nSecond line."));
}

TEST_F(TQElementTableFilesTest, CardAndFieldRules)
{
    // Each case is a file text, the symbols expected from it in order, and the expected note. The
    // comment above a case names the rule that it isolates.
    const struct {
        const char *text;
        std::vector<QString> symbols;
        const char *note;
    } cases[] = {
        // No NOTE card: the note is empty.
        {"ELMT\nFe 1.26 0.7 0.4 0.2\n", {QStringLiteral("Fe")}, ""},
        // NOTE after ELMT is an element line (and skipped).
        {"NOTE\nfirst\nELMT\nNOTE\nFe 1 0 0 0\n", {QStringLiteral("Fe")}, "first"},
        // Four fields are too few; a sixth is ignored.
        {"ELMT\nFe 1.26 0.7 0.4\nCo 1.26 0.7 0.4 0.2 extra\n", {QStringLiteral("Co")}, ""},
        // A card starts in the first column; before any card the line is ignored.
        {"  ELMT\nFe 1 0 0 0\nELMT\nNi 1 0 0 0\n", {QStringLiteral("Ni")}, ""},
        // A longer card line is note text; "NOTE" alone adds nothing.
        {"NOTES about it\nNOTE\nELMT\nZn 1 0 0 0\n", {QStringLiteral("Zn")}, "NOTES about it"},
        // Numbers are read in the C format whatever their form.
        {"ELMT\nCu +1.5e0 .5 1. 0\n", {QStringLiteral("Cu")}, ""},
        // CR LF and lone CR end lines too.
        {"NOTE\r\nwindows\r\nELMT\rS 1 1 1 0\r\n", {QStringLiteral("S")}, "windows"},
    };
    for (const auto &c : cases) {
        // The marker is set again for each case, so a note left over from the case before can't
        // pass for a result.
        QString note = QStringLiteral("unchanged");
        const std::optional<TQElementTable> table = parse(c.text, &note);
        ASSERT_TRUE(table) << c.text;
        std::vector<QString> symbols;
        for (const auto &element : *table)
            symbols.push_back(element->symbol());
        EXPECT_EQ(symbols, c.symbols) << c.text;
        // QString treats a null and an empty string as equal, so the cases with "" accept either.
        EXPECT_EQ(note, QString::fromLatin1(c.note)) << c.text;
    }
}

TEST_F(TQElementTableFilesTest, FilesWithoutElementsGiveNothingAndLogWhy)
{
    QString note = QStringLiteral("unchanged");
    // The line "Fe 1.0" has two fields where five are needed, so the table stays empty. The note
    // was readable, yet it isn't handed out, because a failed parse must not change the caller's
    // text.
    EXPECT_FALSE(parse("NOTE\nonly a note\nELMT\nFe 1.0\n", &note));
    EXPECT_EQ(note, QStringLiteral("unchanged"));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("No element data found in file with path ")));

    log.clear();
    // A null path is refused silently, whereas the missing file below is logged; the log is
    // cleared first so that the two can be told apart.
    EXPECT_FALSE(TQElementsController::arrayWithContentsOfFile_note(QString(), &note));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(TQElementsController::arrayWithContentsOfFile_note(folder.filePath(QStringLiteral("missing.txt")), &note));
    // On a string list, contains() looks for an entry equal to the whole text, so this message
    // must appear without a path, unlike the one checked with startsWith above.
    EXPECT_TRUE(log.contains(QStringLiteral("No element data found")));
}

TEST_F(TQElementTableFilesTest, ExportThenImportGivesTheSameTableAndNote)
{
    // The resources path is set through a static call and outlives the controllers, so the test
    // sets it back to a null string at its end.
    TQResources::setResourcesPath(folder.path());
    auto source = std::make_shared<TQElementsController>();
    source->init();
    QString note;
    // The parse also fills the note, so it has to run before setElementsNote uses it.
    source->setElements(*parse(kThreeElements, &note));
    source->setElementsNote(note);

    const QString path = folder.filePath(QStringLiteral("exported.txt"));
    QString message = QStringLiteral("untouched");
    ASSERT_TRUE(source->exportDataFile_error(path, &message));
    // A successful export leaves the message as it was, while the successful import further down
    // resets it to null. Callers should go by the returned bool, not by the text.
    EXPECT_EQ(message, QStringLiteral("untouched"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The header is an exclamation mark and 79 dashes, 80 characters in all. Lines starting with
    // that mark are comments to the parser, so the header doesn't end up in the imported note.
    EXPECT_EQ(lines.at(0), QByteArray("!") + QByteArray(79, '-'));
    EXPECT_TRUE(lines.at(1).startsWith("! Element data exported from Pavrolinsketh "));
    // Radii are written with two decimals and components with five, so 0.7 appears as 0.70000.
    // This column layout is for human readers; the parser splits on white space.
    EXPECT_TRUE(lines.contains("Fe     1.26       0.70000   0.40000   0.20000"));

    auto target = std::make_shared<TQElementsController>();
    target->init();
    ASSERT_TRUE(target->importDataFile_error(path, &message));
    EXPECT_TRUE(message.isNull());
    const TQElementTable imported = target->elements();
    const TQElementTable original = source->elements();
    ASSERT_EQ(imported.size(), original.size());
    for (size_t i = 0; i < imported.size(); ++i) {
        EXPECT_EQ(imported[i]->symbol(), original[i]->symbol());
        // Two decimals can move a radius by up to half a hundredth, hence the tolerance of 5e-3.
        // The components can be compared exactly: 0.05098 fits in five decimals and reads back as
        // the same float.
        EXPECT_NEAR(imported[i]->radius(), original[i]->radius(), 5e-3);
        for (int component = 0; component < 4; ++component)
            EXPECT_EQ(imported[i]->colorRec().components[component], original[i]->colorRec().components[component]);
    }
    EXPECT_EQ(target->elementsNote(), note);
    // The imported table is the current one: look-ups, preset 0 and defaults.
    EXPECT_DOUBLE_EQ(target->radiusForElement(QStringLiteral("Mg")), double(0.72f));
    // Preset 0 mirrors the current table, so an import has to replace it along with the look-ups.
    EXPECT_EQ(target->presets().at(0).size(), 3u);
    // The import stores the table in the defaults by itself; the test makes no separate call to
    // record it.
    EXPECT_FALSE(TQUserDefaults::standardUserDefaults().dataForKey(QStringLiteral("ElementsArray")).isEmpty());
    TQResources::setResourcesPath(QString());
}

TEST_F(TQElementTableFilesTest, ExportAndImportFailures)
{
    // No factory defaults are registered in this fixture and its store is new, so the controller
    // starts with no elements and the first export has nothing to write.
    TQResources::setResourcesPath(folder.path());
    auto controller = std::make_shared<TQElementsController>();
    controller->init();
    QString message;
    EXPECT_FALSE(controller->exportDataFile_error(folder.filePath(QStringLiteral("x.txt")), &message));
    EXPECT_EQ(message, QStringLiteral("No data to export"));

    // One default element is enough to get past the empty-table check, so the next failures come
    // from the file itself.
    controller->setElements({TQElement::create()});
    // The parent folders don't exist and the exporter doesn't create them, so opening fails and
    // the message carries the full path.
    const QString unwritable = folder.filePath(QStringLiteral("no/such/folder/x.txt"));
    EXPECT_FALSE(controller->exportDataFile_error(unwritable, &message));
    EXPECT_EQ(message, QStringLiteral("Error opening file with path %1").arg(unwritable));

    // A full disk is a failure, not a table written.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        // This Linux device can be opened, but writing to it reports a full disk. With buffered
        // output the error may show only on flushing, so the exporter has to check the outcome of
        // the write as well as the opening.
        EXPECT_FALSE(controller->exportDataFile_error(QStringLiteral("/dev/full"), &message));
        EXPECT_EQ(message, QStringLiteral("Error writing file with path /dev/full"));
    }

    EXPECT_FALSE(controller->importDataFile_error(writeFile(QStringLiteral("bad.txt"), "ELMT\nFe 1\n"), &message));
    EXPECT_EQ(message, QStringLiteral("Error reading data from file"));
    ASSERT_EQ(controller->elements().size(), 1u);
    EXPECT_EQ(controller->elements().front()->symbol(), QStringLiteral("??"));
    TQResources::setResourcesPath(QString());
}

TEST_F(TQElementTableFilesTest, NotesSurviveRepeatedRoundTrips)
{
    TQResources::setResourcesPath(folder.path());
    auto controller = std::make_shared<TQElementsController>();
    controller->init();
    controller->setElements({TQElement::createWithSymbol_color_radius(QStringLiteral("Fe"), QColor(Qt::red), 1.0)});
    const QString path = folder.filePath(QStringLiteral("a.txt"));
    // These notes have line ends at the start, in the middle and at the end, where a writer and a
    // reader that disagree by one line break would show it.
    for (const QString &note : {QStringLiteral("a"), QStringLiteral("a\n"), QStringLiteral("\nfirst\n\nlast")}) {
        controller->setElementsNote(note);
        // Each export and import leaves the note as it was, however often.
        for (int cycle = 0; cycle < 3; ++cycle) {
            // Three cycles make a small drift visible: if each added one line end, "a\n" would
            // come back with four. Passing a null message pointer is allowed in both calls.
            ASSERT_TRUE(controller->exportDataFile_error(path, nullptr));
            ASSERT_TRUE(controller->importDataFile_error(path, nullptr));
        }
        EXPECT_EQ(controller->elementsNote(), note);
    }
    // Without a note the file has no NOTE card and reads back an empty note.
    controller->setElementsNote(QString());
    ASSERT_TRUE(controller->exportDataFile_error(path, nullptr));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The search is for the card with its line end, and it covers the comment header as well.
    EXPECT_FALSE(file.readAll().contains("NOTE\n"));
    QString read = QStringLiteral("unchanged");
    ASSERT_TRUE(TQElementsController::arrayWithContentsOfFile_note(path, &read));
    // The marker text is gone, so a missing NOTE card clears the caller's note instead of leaving
    // it alone.
    EXPECT_EQ(read, QString());
    TQResources::setResourcesPath(QString());
}

// The exporter must encode those note lines that the parser would drop, cut off or change, and the
// parser must restore them exactly.
TEST_F(TQElementTableFilesTest, NotesTheFormatWouldMisreadSurviveExportAndImport)
{
    TQResources::setResourcesPath(folder.path());
    auto controller = std::make_shared<TQElementsController>();
    controller->init();
    controller->setElements({TQElement::createWithSymbol_color_radius(QStringLiteral("Fe"), QColor(Qt::red), 1.0)});
    const QString path = folder.filePath(QStringLiteral("reserved.txt"));
    // Each note holds a different trap: characters outside ASCII, lines that look like comments,
    // lines that look like cards, carriage returns that the parser would take for line ends, and
    // text that already resembles an encoded line. The last one combines several and ends with a
    // line break that must not be lost.
    const QString notes[] = {
        QStringLiteral("Radii in Å (Ångström), 3 × 10⁻⁴ Å²"),
        QStringLiteral("! starts like a comment\n/ so does this\n  !\tand this, indented\n\t/ and this"),
        QStringLiteral("ELMT starts like the element card\nELMTS too\nNOTE\nNOTES stay as they are"),
        QStringLiteral("Windows line\r\nand a lone\rreturn, a form\ffeed"),
        QStringLiteral("100% plain\n!%41 written by hand\n!% of the radii\n!%%C3%85\n\tindented"),
        QStringLiteral("Å\n\n!\nELMT\n"),
    };
    for (const QString &note : notes) {
        controller->setElementsNote(note);
        ASSERT_TRUE(controller->exportDataFile_error(path, nullptr));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The bytes are cast to unsigned char for the comparison, since char may be signed: the
        // byte 0xC3 would then be -61 and pass as smaller than 0x80.
        const QByteArray written = file.readAll();
        // Plain ASCII, so that the file reads at all.
        const bool ascii = std::all_of(written.begin(), written.end(),
                                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
        EXPECT_TRUE(ascii) << note.toStdString();

        // Clearing the note first means that the text compared below can only have come from the
        // file.
        controller->setElementsNote(QString());
        QString message;
        ASSERT_TRUE(controller->importDataFile_error(path, &message)) << message.toStdString();
        EXPECT_EQ(controller->elementsNote(), note);
        // One element shows that no note line was taken for an element and that the import
        // replaced the table instead of adding to it.
        ASSERT_EQ(controller->elements().size(), 1u);
        EXPECT_EQ(controller->elements().front()->symbol(), QStringLiteral("Fe"));
    }
    TQResources::setResourcesPath(QString());
}

TEST_F(TQElementTableFilesTest, OnlyNoteLinesTheFormatWouldMisreadAreWrittenEncoded)
{
    TQResources::setResourcesPath(folder.path());
    auto controller = std::make_shared<TQElementsController>();
    controller->init();
    controller->setElements({TQElement::createWithSymbol_color_radius(QStringLiteral("Fe"), QColor(Qt::red), 1.0)});
    // The note has one line of each kind. "Plain text, 100% as typed" stays as it is, since a
    // percent sign matters only after "!%". The remark looks like a comment and becomes
    // "!%!%20a%20remark". The blank line stays blank. The last line holds a character outside
    // ASCII, so its spaces are encoded too, and Å becomes its two UTF-8 bytes, %C3%85.
    controller->setElementsNote(QStringLiteral("Plain text, 100% as typed\n! a remark\n\n  Å b"));
    const QString path = folder.filePath(QStringLiteral("encoded.txt"));
    ASSERT_TRUE(controller->exportDataFile_error(path, nullptr));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Plain lines as typed, so that readers without the encoded form still
    // read them; the others as "!%" lines, which such readers skip.
    EXPECT_TRUE(file.readAll().contains(
        "\nNOTE\nPlain text, 100% as typed\n!%!%20a%20remark\n\n!%%20%20%C3%85%20b\nELMT\n"));
    TQResources::setResourcesPath(QString());
}

TEST_F(TQElementTableFilesTest, HandWrittenCommentsInsideANoteStayComments)
{
    // Only lines exactly as the exporter encodes them are note text; other
    // comments, even when they begin the same way, are skipped as before.
    QString note;
    // Only "!%%C3%85" decodes, to Å. The others differ from what the exporter writes: raw spaces,
    // text such as "----" or "41" that needs no encoding, nothing after the mark, lower-case hex
    // digits, a stray percent sign, half of a UTF-8 character, or a slash in place of the
    // exclamation mark. The encoded line after ELMT adds neither note text nor an element.
    ASSERT_TRUE(parse("NOTE\nfirst\n!% of the radii\n!%----\n!%\n!%41\n!%%c3%85\n!%%C3%85%\n!%%C3\n/%%C3%85\n"
                      "!%%C3%85\nlast\nELMT\n!%%C3%85\nFe 1 0 0 0\n",
                      &note));
    EXPECT_EQ(note, QStringLiteral("first\nÅ\nlast"));

    // Before the NOTE card an encoded line is a comment too.
    ASSERT_TRUE(parse("!%%C3%85\nNOTE\nx\nELMT\nFe 1 0 0 0\n", &note));
    EXPECT_EQ(note, QStringLiteral("x"));
}
