/*
 * Turns the bytes of an RTF document into attributed text in a single pass over the input. The
 * parser keeps a stack of groups that carry formatting and a destination; control words change the
 * top group, and a closing brace brings the enclosing one back. Text moves through two buffers:
 * bytes wait until they can be decoded together in their code page, and decoded text gathers into
 * a run until the formatting changes. Waiting bytes must therefore be flushed before the group,
 * destination or tables change, or they would land in the wrong place. The font and colour tables
 * are filled on the way and looked up when a run is written out.
 */
#include "document/TQRTFReader.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace {

// Deeper groups are still counted, so their braces balance, but they share
// the formatting of the deepest group kept.
constexpr int kMaximumKeptDepth = 512;
// RTF control words are at most 32 letters; longer ones are read whole and
// match nothing.
constexpr int kMaximumWordLength = 32;
// Parameters are clamped to the 32-bit range while their digits are read.
constexpr int64_t kParameterLimit = 0x7FFFFFFF;
// RTF gives font sizes in half points, so 24 means 12 points; formatOf does the halving.
constexpr int kDefaultHalfPoints = 24;

// Where a group's text goes: Text into the result, FontTable into the name being collected. Skip
// and ColorTable text is dropped by appendText; a colour table matters for its words and
// semicolons alone.
enum class Destination { Text, Skip, FontTable, ColorTable };

// What a group carries: its destination and the character formatting.
struct GroupState {
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colorIndex = 0; // 0: automatic colour
    int fontIndex = -1; // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    int unicodeSkip = 1; // fallback characters after \uN

    // Leaves out destination and unicodeSkip, which do not change how text looks, so a difference
    // in them does not split a run.
    bool sameFormatting(const GroupState &other) const
    {
        return bold == other.bold && italic == other.italic && underline == other.underline &&
               colorIndex == other.colorIndex && fontIndex == other.fontIndex && halfPoints == other.halfPoints;
    }
};

// Created by \fN inside the font table; the charset or code page and the name are filled in as the
// rest of the entry is read.
struct FontEntry {
    QString name;
    int codePage = 0; // 0: the document's code page
};

// Windows code page of a font's \fcharset, 0 when the charset says nothing.
int codePageOfCharset(int charset)
{
    static const QHash<int, int> pages = {
        {0, 1252},   {2, 1252},   {77, 10000}, {128, 932}, {129, 949}, {134, 936},  {136, 950},  {161, 1253},
        {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874}, {238, 1250},
        {255, 437},
    };
    // An unknown charset gives 0, which makes currentCodePage fall back to the document's code
    // page.
    return pages.value(charset, 0);
}

// The converter name to ask QStringDecoder for. The default case builds a name from the number,
// 1251 giving "windows-1251"; it may be a name no converter has, and decodeBytes then uses
// windows1252Text.
QByteArray decoderNameOfCodePage(int codePage)
{
    switch (codePage) {
    case 10000:
        return "macintosh";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "EUC-KR";
    case 950:
        return "Big5";
    case 437:
    case 850:
        return "IBM" + QByteArray::number(codePage);
    case 65001:
        return "UTF-8";
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

// Windows-1252, for when no converter for the code page is at hand: Latin-1
// except for 0x80..0x9F.
QString windows1252Text(QByteArrayView bytes)
{
    // Indexed by the byte minus 0x80: 0x93 is entry 19, the left double quote 0x201C. The five
    // bytes without a character of their own (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same code.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        // Plain char may be signed, and 0x93 would then be negative and miss the range test below.
        const auto code = static_cast<unsigned char>(byte);
        text.append(code >= 0x80 && code < 0xA0 ? QChar(high[code - 0x80]) : QChar(code));
    }
    return text;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digit's value, or -1 for a character that is no hex digit; readHexEscape relies on the
// negative value to reject an escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Replaces UTF-16 surrogates that are not part of a pair, which \uN escapes
// can leave, by U+FFFD, one for one, so every character keeps its attributes.
void repairSurrogates(TQAttributedString &text)
{
    for (int i = 0; i < text.length(); ++i) {
        const QChar c = text.string().at(i);
        if (c.isHighSurrogate() && i + 1 < text.length() && text.string().at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text.replaceCharacters(i, 1, QString(QChar(QChar::ReplacementCharacter)));
    }
}

// Parses one document once: position, tables and buffers are not reset. It keeps a view of the
// bytes, so they must outlive the parser.
class RTFParser
{
public:
    explicit RTFParser(QByteArrayView data) : m_data(data) {}

    TQAttributedString parse();

private:
    // Needs an open group. Callers check m_groups first, and once the document's group is open it
    // stays on the stack to the end.
    GroupState &state() { return m_groups.back(); }

    // Lexing
    void readControl();
    void readControlWord();
    void readHexEscape();
    void readText(char c);

    // Groups
    void openGroup();
    void closeGroup();
    void commitFontName();

    // Control words and symbols
    void controlWord(QByteArrayView word, bool hasParameter, int parameter);
    bool destinationWord(QByteArrayView word);
    void setDestination(Destination destination);
    void skipBytes(int count);
    bool documentWord(QByteArrayView word, bool hasParameter, int parameter);
    bool formattingWord(QByteArrayView word, bool hasParameter, int parameter);
    bool characterWord(QByteArrayView word, bool hasParameter, int parameter);
    void tableWord(QByteArrayView word, bool hasParameter, int parameter);
    void controlSymbol(char symbol);

    // Output
    // A character, or a byte of the current code page, that the unicode
    // fallback may swallow; false when it was swallowed.
    bool takeCharacter();
    void appendByte(char byte);
    void appendText(const QString &text);
    void flushBytes();
    QString decodeBytes(QByteArrayView bytes, int codePage);
    int currentCodePage() const;
    QTextCharFormat formatOf(const GroupState &group) const;

    QByteArrayView m_data;
    qsizetype m_position = 0;
    // The open groups, innermost last, at most kMaximumKeptDepth of them.
    std::vector<GroupState> m_groups;
    // How many groups are open beyond the kept ones; they share the top entry of m_groups.
    int m_uncountedDepth = 0;
    bool m_finished = false;
    // Fallback characters still to skip after a \uN.
    int m_pendingSkip = 0;

    int m_documentCodePage = 1252;
    int m_defaultFont = -1;
    QHash<int, FontEntry> m_fonts;
    // The number of the font entry being read, -1 before the first \fN of a font table.
    int m_tableFont = -1;
    QString m_tableText;
    // In table order, so \cfN is an index here. An entry without components is kept as an empty
    // optional to hold its place.
    QList<std::optional<QColor>> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorHasComponents = false;

    // Text waiting for its run, with the formatting it was written in.
    QByteArray m_pendingBytes;
    // The code page of everything in m_pendingBytes, fixed when the bytes were added.
    int m_pendingCodePage = 1252;
    QString m_runText;
    // A copy, since the group the run was written in may have changed or been closed before the
    // run is written out.
    GroupState m_runState;
    TQAttributedString m_result;
    // One converter per code page, including those found invalid, so a name is looked up once.
    std::map<int, QStringDecoder> m_decoders;
};

// Raw line breaks in RTF are layout of the file, not text, and are passed over; bytes before the
// first brace are dropped. Input that ends with groups still open gives the text read so far.
TQAttributedString RTFParser::parse()
{
    while (m_position < m_data.size() && !m_finished) {
        const char c = m_data[m_position++];
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            closeGroup();
            break;
        case '\\':
            readControl();
            break;
        case '\r':
        case '\n':
            break;
        default:
            if (!m_groups.empty())
                readText(c);
            break;
        }
    }
    // Empty text adds nothing but makes appendText decode the bytes still waiting, so the last run
    // is complete before it is written out.
    appendText(QString());
    if (!m_runText.isEmpty())
        m_result.append(TQAttributedString(m_runText, formatOf(m_runState)));
    repairSurrogates(m_result);
    return m_result;
}

void RTFParser::readControl()
{
    if (m_position >= m_data.size())
        return; // a backslash at the very end
    // Looked at without moving on, so readControlWord still finds the word's first letter.
    const char c = m_data[m_position];
    if (isLetter(c)) {
        readControlWord();
        return;
    }
    ++m_position;
    if (c == '\'')
        readHexEscape();
    else
        controlSymbol(c);
}

void RTFParser::readControlWord()
{
    const qsizetype start = m_position;
    while (m_position < m_data.size() && isLetter(m_data[m_position]))
        ++m_position;
    // Keeping one letter more than the limit stops an overlong word from being cut down to a valid
    // one.
    const QByteArrayView word = m_data.sliced(start, std::min<qsizetype>(m_position - start, kMaximumWordLength + 1));

    bool negative = false;
    // A hyphen belongs to the parameter only when a digit follows; in \b-x the word is \b and the
    // hyphen is text.
    if (m_position + 1 < m_data.size() && m_data[m_position] == '-' && isDigit(m_data[m_position + 1])) {
        negative = true;
        ++m_position;
    }
    bool hasParameter = false;
    int64_t value = 0;
    while (m_position < m_data.size() && isDigit(m_data[m_position])) {
        hasParameter = true;
        // Clamping at each digit keeps the product within 64 bits however many digits follow, and
        // the negated limit still fits an int.
        value = std::min(value * 10 + (m_data[m_position] - '0'), kParameterLimit);
        ++m_position;
    }
    // One space is taken; a second one is text.
    if (m_position < m_data.size() && m_data[m_position] == ' ')
        ++m_position; // the delimiter belongs to the word
    if (!m_groups.empty())
        controlWord(word, hasParameter, int(negative ? -value : value));
}

void RTFParser::readHexEscape()
{
    // Both digits or no character: an escape cut short (by the end of the
    // data or a character that is no hex digit) carries none, and what
    // follows it is read as usual.
    if (m_data.size() - m_position < 2)
        return;
    const int high = hexValue(m_data[m_position]);
    const int low = hexValue(m_data[m_position + 1]);
    if (high < 0 || low < 0)
        return;
    // Both digits are consumed even when the character is then swallowed as fallback. For \'e9 the
    // byte is 14 * 16 + 9 = 233.
    m_position += 2;
    if (!m_groups.empty() && takeCharacter())
        appendByte(char(high * 16 + low));
}

void RTFParser::readText(char c)
{
    // A tab is the one control character kept as text.
    if (c == '\t') {
        if (takeCharacter())
            appendText(QStringLiteral("\t"));
        return;
    }
    // The cast keeps bytes from 0x80 up, negative in a signed char, from being dropped here.
    if (static_cast<unsigned char>(c) < 0x20)
        return;
    // A semicolon ends a colour entry. In \colortbl;\red255\green0\blue0; the first semicolon
    // stores an empty entry 0 and the second stores red as entry 1, which \cf1 then picks.
    if (state().destination == Destination::ColorTable && c == ';') {
        m_colors.append(m_colorHasComponents ? std::optional<QColor>(QColor(m_red, m_green, m_blue)) : std::nullopt);
        m_red = m_green = m_blue = 0;
        m_colorHasComponents = false;
        return;
    }
    if (state().destination == Destination::FontTable && c == ';') {
        commitFontName();
        return;
    }
    if (takeCharacter())
        appendByte(c);
}

void RTFParser::openGroup()
{
    // The waiting bytes belong to the enclosing group, so they go out before the new one exists. A
    // fallback does not reach across a brace either, hence the reset below.
    flushBytes();
    m_pendingSkip = 0;
    if (m_groups.empty()) {
        // The document's own group; anything before it is not RTF.
        m_groups.emplace_back();
        return;
    }
    if (m_uncountedDepth > 0 || int(m_groups.size()) >= kMaximumKeptDepth) {
        ++m_uncountedDepth;
        return;
    }
    // The new group starts as a copy of its parent, destination included, so groups nested in a
    // skipped part are skipped too.
    m_groups.push_back(m_groups.back());
}

void RTFParser::closeGroup()
{
    flushBytes();
    m_pendingSkip = 0;
    // Groups beyond the kept depth close first, and without restoring anything, since they had no
    // state of their own.
    if (m_uncountedDepth > 0) {
        --m_uncountedDepth;
        return;
    }
    if (m_groups.size() <= 1) {
        m_finished = true; // the document's group is closed: the rest is not read
        return;
    }
    // A font entry may end with its group instead of a semicolon.
    if (state().destination == Destination::FontTable)
        commitFontName();
    // Drops the group's formatting and destination, bringing back those of the enclosing group.
    m_groups.pop_back();
}

// Runs at the semicolon and again at the closing brace. For {\f0 Arial;} the first call stores the
// name; the second finds no text and leaves it as it is.
void RTFParser::commitFontName()
{
    flushBytes();
    const QString name = m_tableText.trimmed();
    m_tableText.clear();
    if (m_tableFont >= 0 && !name.isEmpty())
        m_fonts[m_tableFont].name = name;
}

void RTFParser::controlWord(QByteArrayView word, bool hasParameter, int parameter)
{
    // Text read so far goes out in the formatting it was written in.
    flushBytes();
    // Handled ahead of the fallback and Skip tests, because the raw bytes must be stepped over in
    // those cases too, or their braces would upset the group count.
    if (word == "bin") {
        // Binary data never holds text; it may hold braces and backslashes.
        skipBytes(hasParameter ? parameter : 0);
        if (m_pendingSkip > 0)
            --m_pendingSkip;
        return;
    }
    // A control word inside a unicode fallback is one of the skipped characters.
    if (word != "u" && m_pendingSkip > 0) {
        --m_pendingSkip;
        return;
    }
    // In a skipped group the words end here, so the fonts and sizes of a style sheet, for
    // instance, do not reach the text. Destination and document words are then tried in tables as
    // well as in text.
    const Destination destination = state().destination;
    if (destination == Destination::Skip || destinationWord(word) || documentWord(word, hasParameter, parameter))
        return;
    // The split matters for \fN: in text it selects a font, in the font table it starts the
    // definition of one.
    switch (destination) {
    case Destination::Text:
        if (!formattingWord(word, hasParameter, parameter))
            characterWord(word, hasParameter, parameter);
        break;
    case Destination::FontTable:
        // Font names may spell characters as \uN.
        if (word == "u")
            characterWord(word, hasParameter, parameter);
        else
            tableWord(word, hasParameter, parameter);
        break;
    case Destination::ColorTable:
        tableWord(word, hasParameter, parameter);
        break;
    case Destination::Skip:
        break;
    }
}

void RTFParser::skipBytes(int count)
{
    // Negative counts move nothing, and a count beyond the end stops at the end of the data:
    // \bin1000 with 10 bytes left moves by 10.
    m_position += std::min<qsizetype>(std::max(count, 0), m_data.size() - m_position);
}

// True means the word is used up, even where setDestination leaves the group as it is. Starting a
// table also resets the half-read entry of the previous one.
bool RTFParser::destinationWord(QByteArrayView word)
{
    // Groups whose content is not body text. A field's instruction (fldinst) is listed but its
    // result is not, so the result stays in the text.
    static const QByteArrayView skipped[] = {
        "info",      "stylesheet", "pict",       "header",    "headerl",      "headerr",  "headerf",
        "footer",    "footerl",    "footerr",    "footerf",   "footnote",     "object",   "listtable",
        "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl",    "themedata", "colorschememapping",
        "latentstyles", "datastore", "fldinst",  "filetbl",   "nonshppict",   "shp",      "shpinst",
        "annotation", "atnid",     "atnauthor",  "falt",      "panose",       "NeXTGraphic", "bkmkstart",
        "bkmkend",   "template",   "userprops",  "docvar",    "private",
    };
    Destination destination;
    if (word == "fonttbl") {
        destination = Destination::FontTable;
        m_tableFont = -1;
        m_tableText.clear();
    } else if (word == "colortbl") {
        destination = Destination::ColorTable;
        m_colors.clear();
        m_colorHasComponents = false;
        m_red = m_green = m_blue = 0;
    } else if (std::find(std::begin(skipped), std::end(skipped), word) != std::end(skipped)) {
        destination = Destination::Skip;
    } else {
        return false;
    }
    setDestination(destination);
    return true;
}

void RTFParser::setDestination(Destination destination)
{
    // Waiting bytes still belong to the old destination.
    flushBytes();
    // The document group itself never turns into a table or a skipped part,
    // and groups too deep to keep do not change the group they share.
    if (m_groups.size() > 1 && m_uncountedDepth == 0)
        state().destination = destination;
}

bool RTFParser::documentWord(QByteArrayView word, bool hasParameter, int parameter)
{
    if (word == "ansi")
        m_documentCodePage = 1252;
    else if (word == "mac")
        m_documentCodePage = 10000;
    else if (word == "pc")
        m_documentCodePage = 437;
    else if (word == "pca")
        m_documentCodePage = 850;
    else if (word == "ansicpg" && hasParameter && parameter > 0)
        m_documentCodePage = parameter;
    else if (word == "deff" && hasParameter)
        m_defaultFont = parameter;
    else if (word == "uc" && hasParameter)
        state().unicodeSkip = std::clamp(parameter, 0, 16);
    else
        return false;
    return true;
}

bool RTFParser::formattingWord(QByteArrayView word, bool hasParameter, int parameter)
{
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParameter || parameter != 0;
    GroupState &group = state();
    if (word == "b") {
        group.bold = on;
    } else if (word == "i") {
        group.italic = on;
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash" ||
               word == "ulth" || word == "ulwave") {
        // The underline kinds share one flag, so double, dashed and wavy lines become the same
        // plain underline.
        group.underline = on;
    } else if (word == "ulnone") {
        group.underline = false;
    } else if (word == "cf") {
        group.colorIndex = hasParameter ? parameter : 0;
    } else if (word == "f") {
        group.fontIndex = hasParameter ? parameter : -1;
    } else if (word == "fs") {
        // A missing, zero or negative size gives the default of 12 points.
        group.halfPoints = hasParameter && parameter > 0 ? std::min(parameter, 3276) : kDefaultHalfPoints;
    } else if (word == "plain") {
        group.bold = group.italic = group.underline = false;
        group.colorIndex = 0;
        group.fontIndex = -1;
        group.halfPoints = kDefaultHalfPoints;
    } else {
        return false;
    }
    return true;
}

bool RTFParser::characterWord(QByteArrayView word, bool hasParameter, int parameter)
{
    // Table cells end in a tab and rows in a line break, so a row of cells a and b reads as a,
    // tab, b, tab, line break.
    static const QHash<QByteArray, char16_t> characters = {
        {"par", u'\n'},        {"line", u'\n'},       {"sect", u'\n'},       {"page", u'\n'},
        {"row", u'\n'},        {"tab", u'\t'},        {"cell", u'\t'},       {"emdash", u'\u2014'},
        {"endash", u'\u2013'}, {"emspace", u'\u2003'}, {"enspace", u'\u2002'}, {"qmspace", u'\u2005'},
        {"bullet", u'\u2022'}, {"lquote", u'\u2018'}, {"rquote", u'\u2019'}, {"ldblquote", u'\u201C'},
        {"rdblquote", u'\u201D'}, {"zwj", u'\u200D'},  {"zwnj", u'\u200C'},   {"ltrmark", u'\u200E'},
        {"rtlmark", u'\u200F'},
    };
    if (word == "u") {
        if (!hasParameter)
            return false;
        // Negative values stand for the upper half of the 16-bit range.
        const int code = parameter < 0 ? parameter + 65536 : parameter;
        if (m_pendingSkip > 0) {
            --m_pendingSkip; // a \u among the fallback characters is one of them
            return true;
        }
        if (code >= 0 && code <= 0xFFFF)
            appendText(QString(QChar(char16_t(code))));
        m_pendingSkip = state().unicodeSkip;
        return true;
    }
    const auto found = characters.constFind(word.toByteArray());
    // No text for an unknown word; controlWord ignores the answer, so such words vanish.
    if (found == characters.constEnd())
        return false;
    appendText(QString(QChar(*found)));
    return true;
}

void RTFParser::tableWord(QByteArrayView word, bool hasParameter, int parameter)
{
    if (state().destination == Destination::ColorTable) {
        // Out-of-range components are brought into 0..255 and a missing number counts as 0, so
        // QColor gets valid values.
        const int component = std::clamp(hasParameter ? parameter : 0, 0, 255);
        if (word == "red")
            m_red = component;
        else if (word == "green")
            m_green = component;
        else if (word == "blue")
            m_blue = component;
        else
            return;
        // Tells black, written as \red0\green0\blue0, from an entry with no components, which
        // stands for the automatic colour.
        m_colorHasComponents = true;
        return;
    }
    if (word == "f" && hasParameter) {
        flushBytes();
        m_tableFont = parameter;
        m_tableText.clear();
        // Replaces an earlier font of the same number, name and code page included.
        m_fonts.insert(parameter, FontEntry());
    } else if (word == "fcharset" && hasParameter && m_tableFont >= 0) {
        // Charset 204, for instance, gives code page 1251. Where an entry has both \fcharset and
        // \cpg, the later one decides.
        m_fonts[m_tableFont].codePage = codePageOfCharset(parameter);
    } else if (word == "cpg" && hasParameter && parameter > 0 && m_tableFont >= 0) {
        m_fonts[m_tableFont].codePage = parameter;
    }
}

void RTFParser::controlSymbol(char symbol)
{
    if (m_groups.empty())
        return;
    flushBytes();
    QString text;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        // An escaped backslash or brace is an ordinary byte and joins the byte buffer.
        if (takeCharacter())
            appendByte(symbol);
        return;
    case '~':
        text = QString(QChar(0x00A0));
        break;
    case '_':
        text = QString(QChar(0x2011));
        break;
    case '\r':
    case '\n':
        // A backslash before a line end is a paragraph break. With CR LF the backslash takes the
        // CR and parse passes over the LF, so one break results.
        text = QStringLiteral("\n");
        break;
    case '*':
        // The star marks a destination a reader may ignore. The group is skipped without looking
        // at the word that follows, since controlWord returns early for Skip.
        setDestination(Destination::Skip);
        return;
    default:
        // Optional hyphens, index marks and unknown symbols carry no text,
        // though inside a fallback they count as a character.
        takeCharacter();
        return;
    }
    if (takeCharacter())
        appendText(text);
}

bool RTFParser::takeCharacter()
{
    if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return false;
    }
    return true;
}

int RTFParser::currentCodePage() const
{
    const GroupState &group = m_groups.back();
    const int font = group.fontIndex >= 0 ? group.fontIndex : m_defaultFont;
    const auto entry = m_fonts.constFind(font);
    // A font's code page applies to body text alone; font names are decoded in the document's
    // page. With neither a group font nor a default font the lookup is for -1, which finds
    // nothing.
    if (group.destination == Destination::Text && entry != m_fonts.constEnd() && entry->codePage != 0)
        return entry->codePage;
    return m_documentCodePage;
}

// Bytes are collected rather than decoded singly because a character may take two of them: in
// Shift_JIS, \'93\'fa is one character and must reach the decoder whole.
void RTFParser::appendByte(char byte)
{
    const int codePage = currentCodePage();
    if (!m_pendingBytes.isEmpty() && codePage != m_pendingCodePage)
        flushBytes();
    m_pendingCodePage = codePage;
    m_pendingBytes.append(byte);
}

void RTFParser::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    const QString text = decodeBytes(m_pendingBytes, m_pendingCodePage);
    // Must come before appendText, which would otherwise find bytes still waiting and call back
    // here without end.
    m_pendingBytes.clear();
    if (m_groups.back().destination == Destination::FontTable)
        m_tableText += text;
    else
        appendText(text);
}

void RTFParser::appendText(const QString &text)
{
    if (!m_pendingBytes.isEmpty()) {
        flushBytes();
        if (text.isEmpty())
            return;
    }
    if (text.isEmpty())
        return;
    const GroupState &group = m_groups.back();
    if (group.destination == Destination::FontTable) {
        m_tableText += text;
        return;
    }
    if (group.destination != Destination::Text)
        return;
    // Formatting is compared when text arrives, not when it changes, so \b\b0 with no text between
    // leaves the run whole. In {\b a}b the letter b closes the bold run holding a.
    if (!m_runText.isEmpty() && !group.sameFormatting(m_runState)) {
        m_result.append(TQAttributedString(m_runText, formatOf(m_runState)));
        m_runText.clear();
    }
    if (m_runText.isEmpty())
        m_runState = group;
    m_runText += text;
}

QString RTFParser::decodeBytes(QByteArrayView bytes, int codePage)
{
    auto found = m_decoders.find(codePage);
    if (found == m_decoders.end())
        found = m_decoders.emplace(codePage, QStringDecoder(decoderNameOfCodePage(codePage).constData())).first;
    QStringDecoder &decoder = found->second;
    if (!decoder.isValid())
        return windows1252Text(bytes);
    // An incomplete multi-byte character at the end of an earlier piece must not join onto this
    // one.
    decoder.resetState();
    return decoder.decode(bytes);
}

QTextCharFormat RTFParser::formatOf(const GroupState &group) const
{
    QFont font = TQAttributedString::defaultFont();
    // Fonts are referred to by number until here, so \deff may stand ahead of the font table. A
    // font without a name keeps the family of the default font.
    const auto entry = m_fonts.constFind(group.fontIndex >= 0 ? group.fontIndex : m_defaultFont);
    if (entry != m_fonts.constEnd() && !entry->name.isEmpty())
        font.setFamily(entry->name);
    // Divided as a real number so that odd values keep their half: 25 gives 12.5 points.
    font.setPointSizeF(group.halfPoints / 2.0);
    font.setBold(group.bold);
    font.setItalic(group.italic);

    QTextCharFormat format;
    format.setProperty(TQAttributedString::FontAttribute, font);
    if (group.underline)
        format.setProperty(TQAttributedString::UnderlineStyleAttribute, 1);
    // Index 0 stays automatic even if the table gives it a colour. Negative indexes, indexes past
    // the table and empty entries also leave the colour unset.
    if (group.colorIndex > 0 && group.colorIndex < m_colors.size() && m_colors[group.colorIndex])
        format.setProperty(TQAttributedString::ForegroundColorAttribute, *m_colors[group.colorIndex]);
    return format;
}

} // namespace

// None means that the data, after leading white space, does not open with the RTF header; empty
// data ends there too. Once the header is found there is a result, possibly empty, however broken
// the rest is.
std::optional<TQAttributedString> TQRTFReader::attributedStringWithRTF(QByteArrayView data)
{
    qsizetype start = 0;
    while (start < data.size() && (data[start] == ' ' || data[start] == '\t' || data[start] == '\r' ||
                                   data[start] == '\n'))
        ++start;
    if (!data.sliced(start).startsWith("{\\rtf"))
        return std::nullopt;
    return RTFParser(data.sliced(start)).parse();
}
