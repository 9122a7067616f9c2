// Element table files: the text parser, export and import, the presets of
// the resources folder "Element Tables", the factory table and the archived
// form the user defaults keep.
#include "model/TQElementsController.h"

#include "foundation/TQFileSystem.h"
#include "foundation/TQSystemInfo.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQLog.h"
#include "platform/TQResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>

namespace {

const QString kElementTablesFolder = QStringLiteral("Element Tables");
const QString kFactoryTableName = QStringLiteral("Ionic Radii (S&P)");
const QString kArchivedTableKey = QStringLiteral("elements");

bool isScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the fields of an element line the way a scanf of "%31s %f %f %f %f"
// does, but always with the C number format whatever the user's locale.
class ElementLineScanner
{
public:
    // The scanner reads the caller's bytes in place: they must outlive it.
    explicit ElementLineScanner(const QByteArray &line) : m_position(line.constData()), m_end(m_position + line.size()) {}
    explicit ElementLineScanner(QByteArray &&) = delete;

    bool scanSymbol(QString *symbol)
    {
        skipSpace();
        const char *start = m_position;
        while (m_position < m_end && !isScanSpace(*m_position) && m_position - start < 31)
            ++m_position;
        if (m_position == start)
            return false;
        *symbol = QString::fromLatin1(start, m_position - start);
        return true;
    }

    bool scanFloat(float *value)
    {
        skipSpace();
        const char *start = m_position;
        if (start < m_end && *start == '+') {
            ++start;
            if (start < m_end && *start == '-')
                return false;
        }
        const std::from_chars_result result = std::from_chars(start, m_end, *value);
        if (result.ec != std::errc() || result.ptr == start)
            return false;
        m_position = result.ptr;
        return true;
    }

private:
    void skipSpace()
    {
        while (m_position < m_end && isScanSpace(*m_position))
            ++m_position;
    }

    const char *m_position;
    const char *m_end;
};

// Symbol, radius, red, green, blue; further fields are ignored. Values are
// taken as written, without range checks.
std::shared_ptr<TQElement> elementFromLine(const QString &line)
{
    const QByteArray bytes = line.toLatin1();
    ElementLineScanner scanner(bytes);
    QString symbol;
    float radius = 0;
    float red = 0;
    float green = 0;
    float blue = 0;
    if (!scanner.scanSymbol(&symbol) || !scanner.scanFloat(&radius) || !scanner.scanFloat(&red)
        || !scanner.scanFloat(&green) || !scanner.scanFloat(&blue))
        return nullptr;
    auto element = std::make_shared<TQElement>();
    element->setSymbol(symbol);
    element->setColorRec(ColorRec(red, green, blue, 1.0));
    element->setRadius(radius);
    return element;
}

bool isCommentLine(const QString &line)
{
    for (const QChar character : line) {
        if (character.unicode() <= 0x20 || character.unicode() == 0x7F)
            continue;
        return character == QLatin1Char('!') || character == QLatin1Char('/');
    }
    return false;
}

bool startsWithCard(const QString &line, QLatin1String card)
{
    return line.size() >= 4 && line.startsWith(card, Qt::CaseSensitive);
}

// A note line the format would misread (taken for a comment or a card, or
// holding text that is not plain ASCII, such as "Å" or a carriage return) is
// written as "!%" followed by its UTF-8 bytes, every byte but the visible
// ASCII characters (blanks and "%" included) as %XX. A reader that does not
// know this form skips such a line as a comment; every other note line is
// written exactly as it is.
const QLatin1String kEncodedNoteLinePrefix("!%");

bool isPlainNoteCharacter(char16_t character)
{
    return character == u'\t' || (character >= 0x20 && character < 0x7F);
}

bool isUnencodedByte(char byte)
{
    return byte > 0x20 && byte < 0x7F && byte != '%';
}

bool noteLineNeedsEncoding(const QString &line)
{
    return isCommentLine(line) || startsWithCard(line, QLatin1String("ELMT")) || line == QLatin1String("NOTE")
        || !std::all_of(line.cbegin(), line.cend(), [](QChar c) { return isPlainNoteCharacter(c.unicode()); });
}

QByteArray encodedNoteLine(const QString &line)
{
    QByteArray encoded(kEncodedNoteLinePrefix.data(), kEncodedNoteLinePrefix.size());
    for (const char byte : line.toUtf8()) {
        if (isUnencodedByte(byte))
            encoded += byte;
        else
            encoded += '%' + QByteArray::number(static_cast<unsigned char>(byte), 16).toUpper().rightJustified(2, '0');
    }
    return encoded;
}

QByteArray noteTextForFile(const QString &note)
{
    QByteArrayList lines;
    for (const QString &line : note.split(QLatin1Char('\n')))
        lines.append(noteLineNeedsEncoding(line) ? encodedNoteLine(line) : line.toLatin1());
    return lines.join('\n');
}

// The note line an encoded line stands for. Only what the exporter writes
// counts: the encoding of a line that needs one, exactly as encodedNoteLine
// spells it. Any other line, such as a hand-written comment "!% of the
// radii" or "!%----", stays a comment.
std::optional<QString> decodedNoteLine(const QString &line)
{
    if (!line.startsWith(kEncodedNoteLinePrefix))
        return std::nullopt;
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    const QString decoded =
        fromUtf8(QByteArray::fromPercentEncoding(line.mid(kEncodedNoteLinePrefix.size()).toLatin1()));
    if (fromUtf8.hasError() || !noteLineNeedsEncoding(decoded) || encodedNoteLine(decoded) != line.toLatin1())
        return std::nullopt;
    return decoded;
}

} // namespace

std::optional<TQElementTable> TQElementsController::arrayWithContentsOfFile_note(const QString &path, QString *note)
{
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<QStringList> lines = TQFileSystem::loadLinesFromTextFile(path);
    if (!lines || lines->isEmpty()) {
        TQLog::processLog(QStringLiteral("No element data found"));
        return std::nullopt;
    }

    bool noteMode = false;
    bool elementMode = false;
    bool noteStarted = false;
    QString noteText;
    TQElementTable table;
    const auto appendToNote = [&](const QString &line) {
        if (noteStarted)
            noteText += QLatin1Char('\n');
        noteText += line;
        noteStarted = true;
    };
    for (const QString &line : *lines) {
        if (noteMode && !elementMode) {
            if (const std::optional<QString> noteLine = decodedNoteLine(line)) {
                appendToNote(*noteLine);
                continue;
            }
        }
        if (isCommentLine(line))
            continue;
        if (elementMode || startsWithCard(line, QLatin1String("ELMT"))) {
            // The card line itself is read as an element line too.
            elementMode = true;
            if (std::shared_ptr<TQElement> element = elementFromLine(line))
                table.push_back(std::move(element));
            continue;
        }
        if (noteMode || startsWithCard(line, QLatin1String("NOTE"))) {
            noteMode = true;
            if (line != QLatin1String("NOTE"))
                appendToNote(line);
        }
    }

    if (table.empty()) {
        TQLog::processLog(QStringLiteral("No element data found in file with path %1").arg(path));
        return std::nullopt;
    }
    if (note != nullptr)
        *note = noteText;
    return table;
}

bool TQElementsController::exportDataFile_error(const QString &path, QString *message) const
{
    const TQElementTable table = elements();
    if (table.empty()) {
        if (message != nullptr)
            *message = QStringLiteral("No data to export");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (message != nullptr)
            *message = QStringLiteral("Error opening file with path %1").arg(path);
        return false;
    }

    const QByteArray rule = QByteArray("!") + QByteArray(79, '-');
    QByteArray text;
    text += rule + '\n';
    text += "! Element data exported from Pavrolinsketh " + TQSystemInfo::programVersionString().toUtf8() + '\n';
    text += "! Any notes must be preceded by the NOTE card;\n";
    text += "! Element data must be preceded by the ELMT card.\n";
    text += rule + '\n';
    // Every line between the NOTE and ELMT cards is note text, so no blank
    // line separates them: the note comes back as it was written.
    const QString note = elementsNote();
    if (!note.isEmpty())
        text += "\nNOTE\n" + noteTextForFile(note) + '\n';
    else
        text += '\n';
    text += "ELMT\n";
    for (const std::shared_ptr<TQElement> &element : table) {
        const ColorRec color = element->colorRec();
        text += QString::asprintf("%s    %5.2f    %10.5f%10.5f%10.5f\n", element->symbol().toUtf8().constData(),
                                  element->radius(), color.red, color.green, color.blue)
                    .toUtf8();
    }
    if (file.write(text) != text.size() || !file.flush()) {
        if (message != nullptr)
            *message = QStringLiteral("Error writing file with path %1").arg(path);
        return false;
    }
    file.close();
    return true;
}

bool TQElementsController::importDataFile_error(const QString &path, QString *message)
{
    QString note;
    std::optional<TQElementTable> table = arrayWithContentsOfFile_note(path, &note);
    if (!table) {
        if (message != nullptr)
            *message = QStringLiteral("Error reading data from file");
        return false;
    }
    setElements(std::move(*table));
    setElementsNote(note);
    customizeElements();
    recordDefaults();
    if (message != nullptr)
        *message = QString();
    return true;
}

void TQElementsController::loadPresets()
{
    std::vector<TQElementTable> tables{elements()};
    QStringList titles{QStringLiteral("Custom Data")};
    QStringList notes{elementsNote()};

    QStringList paths;
    const QString folder = TQResources::pathForResource(kElementTablesFolder);
    if (!folder.isEmpty()) {
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::NoSort);
        for (const QFileInfo &entry : entries) {
            if (entry.suffix() == QLatin1String("txt"))
                paths.append(entry.absoluteFilePath());
        }
    }
    std::sort(paths.begin(), paths.end());

    for (const QString &path : paths) {
        QString note;
        std::optional<TQElementTable> table = arrayWithContentsOfFile_note(path, &note);
        // A file without elements offers nothing to choose; it is left out.
        if (!table)
            continue;
        titles.append(QFileInfo(path).completeBaseName());
        tables.push_back(std::move(*table));
        notes.append(note);
    }
    m_presets.store(std::move(tables));
    m_presetTitles.store(titles);
    m_presetNotes.store(notes);
}

QVariantMap TQElementsController::factoryDefaults()
{
    const QString path = TQResources::pathForResource(kElementTablesFolder + QLatin1Char('/') + kFactoryTableName
                                                      + QStringLiteral(".txt"));
    QString note;
    const std::optional<TQElementTable> table = arrayWithContentsOfFile_note(path, &note);
    if (!table)
        return {};
    return {{elementsArrayKey, archivedDataWithElementTable(*table)},
            {elementsNoteKey, note}};
}

QByteArray TQElementsController::archivedDataWithElementTable(const TQElementTable &table)
{
    TQKeyedArchiver archiver;
    archiver.encodeObjectArray(table, kArchivedTableKey);
    return archiver.encodedDataWithRootObject(nullptr);
}

std::optional<TQElementTable> TQElementsController::elementTableWithArchivedData(const QByteArray &data)
{
    TQKeyedUnarchiver unarchiver(data, TQElement::codingClasses());
    if (unarchiver.hasError() || !unarchiver.containsValueForKey(kArchivedTableKey))
        return std::nullopt;
    TQElementTable table = unarchiver.decodeArrayOfObjectsOfClass<TQElement>(kArchivedTableKey);
    if (unarchiver.hasError())
        return std::nullopt;
    return table;
}
