/*
 * Checks what an RTF reader makes of well-formed, odd and damaged input, mostly by comparing plain
 * text. Tables of RTF source and expected text go through expectTexts, which calls read for each
 * row and reports a mismatch with the row's name and source. Formatting is checked on the
 * attributed string itself, by looking up attributes at the position of a known word. One test
 * reaches the reader through TQDecoder and a record container instead of calling it directly. The
 * last one damages a sample document at random and bounds the length of the result by the size of
 * the input.
 */
#include "document/TQRTFReader.h"

#include "document/TQDecoder.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>

#include <random>

namespace {

QString read(const QByteArray &rtf)
{
    const std::optional<TQAttributedString> text = TQRTFReader::attributedStringWithRTF(rtf);
    return text ? text->string() : QStringLiteral("<none>");
}

// One row of a table: the name appears in the failure message, rtf is the source given to the
// reader and text is what read must return for it.
struct TextCase {
    const char *name;
    QByteArray rtf;
    QString text;
};

void expectTexts(std::initializer_list<TextCase> cases)
{
    // EXPECT_EQ does not leave the loop, so one run reports every failing row of the table.
    for (const TextCase &c : cases)
        EXPECT_EQ(read(c.rtf), c.text) << c.name << ": " << c.rtf.toStdString();
}

TEST(TQRTFReader, PlainTextBreaksAndEscapes)
{
    // Raw literals hand their backslashes to the reader unchanged; the rows that need real line
    // ends use ordinary literals with doubled backslashes. In the delimiter row the first blank
    // after \b0 ends the control word and the second is text, which gives "bold plain". A bare
    // line end vanishes, but a backslash in front of one makes a paragraph break, hence "ab\nc".
    expectTexts({
        {"plain text", R"({\rtf1\ansi Hello, world.})", u"Hello, world."_qs},
        {"paragraphs, lines and tabs", R"({\rtf1 one\par two\line three\tab four})", u"one\ntwo\nthree\tfour"_qs},
        {"escaped braces and backslash", R"({\rtf1 a\\b\{c\}d})", u"a\\b{c}d"_qs},
        {"line ends in the source are not text", "{\\rtf1 a\r\nb\\\nc}", u"ab\nc"_qs},
        {"the space after a word is its delimiter", R"({\rtf1\b bold\b0  plain})", u"bold plain"_qs},
        {"negative parameters", R"({\rtf1\li-720\fi-360 x})", u"x"_qs},
        {"control symbols", R"({\rtf1 a\~b\-c\_d\|e})", u"a\u00A0bc\u2011de"_qs},
        {"typographic words", R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
         u"\u2014\u2013\u2022\u2018\u2019\u201C\u201D"_qs},
        {"text after the document group", R"({\rtf1 a}b)", u"a"_qs},
        {"white space before the document", "\n  {\\rtf1 x}", u"x"_qs},
        {"empty document", R"({\rtf1})", QString()},
    });
}

TEST(TQRTFReader, CodePagesAndUnicodeEscapes)
{
    expectTexts({
        {"Windows-1252 escapes", R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80 \'93q\'94})", u"café € “q”"_qs},
        {"Mac Roman document", R"({\rtf1\mac caf\'8e})", u"café"_qs},
        {"Cyrillic font charset", R"({\rtf1{\fonttbl{\f1\fcharset204 Arial;}}\f1 \'c0\'e1\f0 \'c0})", u"Аб\u00C0"_qs},
        {"double-byte code page", R"({\rtf1\ansicpg932 \'82\'a0})", u"\u3042"_qs},
        {"unicode with one fallback character", R"({\rtf1 \u8364?x})", u"€x"_qs},
        {"two fallback characters, one an escape", R"({\rtf1\uc2 \u945\'3f?b})", u"αb"_qs},
        {"no fallback characters", R"({\rtf1\uc0 \u946 x})", u"βx"_qs},
        {"fallback skipping ends with the group", R"({\rtf1\uc3 \u946{b}c})", u"βbc"_qs},
        {"a control word is one fallback character", R"({\rtf1 \u947\par x})", u"γx"_qs},
        {"surrogate pair from negative values", R"({\rtf1 \u-10179?\u-8704?})", u"\U0001F600"_qs},
        {"lone surrogate", R"({\rtf1 \u-10179?x})", u"\uFFFDx"_qs},
        {"unicode skip set inside a group only", R"({\rtf1{\uc2 \u948??}\u949?z})", u"δεz"_qs},
    });
}

TEST(TQRTFReader, DestinationsThatHoldNoText)
{
    // A skipped destination must be left at its own closing brace, with nested groups counted, or
    // the text after it would be lost. The picture row shows why \bin needs its length: its four
    // data bytes are }{\} and must not be taken for syntax, so the brace after them is the one
    // that closes the picture. In the field row the instruction is skipped and the result group is
    // kept.
    expectTexts({
        {"ignorable destination", R"({\rtf1 a{\*\generator Writer 1.0;}b})", u"ab"_qs},
        {"unknown ignorable destination", R"({\rtf1 a{\*\somethingnew {with} groups}b})", u"ab"_qs},
        {"font and colour tables",
         R"({\rtf1{\fonttbl\f0\fswiss Helvetica;}{\colortbl;\red255\green0\blue0;}\f0 Hi})", u"Hi"_qs},
        {"information and stylesheet", R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}x})", u"x"_qs},
        {"binary picture data with braces", "{\\rtf1 a{\\pict\\bin4 }{\\}}b}", u"ab"_qs},
        {"field shows its result", R"({\rtf1 see {\field{\*\fldinst HYPERLINK "x"}{\fldrslt here}}.})",
         u"see here."_qs},
        // (A control symbol takes no delimiter: the blank is text.)
        {"star in the document group skips nothing", R"({\rtf1\* x})", u" x"_qs},
    });
}

TEST(TQRTFReader, MalformedInputIsReadAsFarAsItMakesSense)
{
    // The closing braces match the opening ones, so " after" belongs to the document group again.
    // It comes out only if levels too deep to be kept are still counted; otherwise the surplus
    // closing braces would end the document early.
    const QByteArray deep = "{\\rtf1 " + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + " after}";
    // Here the data ends with 200000 groups open, and the text found before and inside them must
    // still be returned.
    const QByteArray deepUnclosed = "{\\rtf1 x" + QByteArray(200000, '{') + "y";
    expectTexts({
        {"not RTF", "Hello", u"<none>"_qs},
        {"no data", "", u"<none>"_qs},
        {"cut before the version word", "{\\rt", u"<none>"_qs},
        {"document group never closed", R"({\rtf1 unclosed)", u"unclosed"_qs},
        {"surplus closing braces", R"({\rtf1 a{b}}}}c)", u"ab"_qs},
        {"backslash at the end", "{\\rtf1 ab\\", u"ab"_qs},
        {"escape without digits", "{\\rtf1 x\\'", u"x"_qs},
        {"escape with one digit", "{\\rtf1 x\\'4", u"x4"_qs},
        {"escape with a letter that is no digit", R"({\rtf1 x\'4g})", u"x4g"_qs},
        {"unicode word without a number", "{\\rtf1 \\u", QString()},
        {"unicode number at the end", "{\\rtf1 \\u65", u"A"_qs},
        {"unicode number out of range", R"({\rtf1 \u99999999999999999999?x})", u"x"_qs},
        {"huge fallback count", R"({\rtf1\uc99999999 \u65 abcdefghijklmnopq})", u"Aq"_qs},
        {"binary length past the end", R"({\rtf1 \bin999999 abc})", QString()},
        {"negative binary length", R"({\rtf1 \bin-5 abc})", u"abc"_qs},
        {"very long control word", "{\\rtf1 \\" + QByteArray(300, 'a') + " x}", u"x"_qs},
        {"colour index out of range", R"({\rtf1\cf999\f-3\fs-5 x})", u"x"_qs},
        {"groups nested far deeper than kept", deep, u"deep after"_qs},
        {"deep groups never closed", deepUnclosed, u"xy"_qs},
    });
}

TEST(TQRTFReader, CharacterFormatting)
{
    const QByteArray rtf = R"({\rtf1\ansi{\fonttbl\f0\fswiss Helvetica;\f1\froman Times New Roman;})"
                           R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
                           R"(\f0\fs24 plain {\b bold {\i both}} \cf1 red\cf0  \ul under\ulnone  {\f1\fs36 big})"
                           R"( {\plain\cf2 blue}})";
    const std::optional<TQAttributedString> text = TQRTFReader::attributedStringWithRTF(rtf);
    ASSERT_TRUE(text.has_value());
    // Stops the test on a mismatch, because the lookups below find their positions by searching
    // this text and indexOf gives -1 for a missing word.
    ASSERT_EQ(text->string(), u"plain bold both red under big blue"_qs);

    // Reads the font at the first letter of the word's first occurrence; the words looked up below
    // occur once each in the text.
    auto fontAt = [&](const char *word) {
        return text->attribute(TQAttributedString::FontAttribute, text->string().indexOf(QLatin1String(word)))
            .value<QFont>();
    };
    auto attributeAt = [&](int attribute, const char *word) {
        return text->attribute(attribute, text->string().indexOf(QLatin1String(word)));
    };

    const QFont plain = fontAt("plain");
    EXPECT_EQ(plain.family(), QStringLiteral("Helvetica"));
    // \fs counts half points, so \fs24 is 12 points here and \fs36 is 18 points for "big".
    EXPECT_EQ(plain.pointSizeF(), 12.0);
    EXPECT_FALSE(plain.bold());
    EXPECT_FALSE(plain.italic());
    // Text without a chosen colour or underline carries no such attribute at all, rather than one
    // holding a default value.
    EXPECT_FALSE(attributeAt(TQAttributedString::ForegroundColorAttribute, "plain").isValid());
    EXPECT_FALSE(attributeAt(TQAttributedString::UnderlineStyleAttribute, "plain").isValid());

    EXPECT_TRUE(fontAt("bold").bold());
    EXPECT_FALSE(fontAt("bold").italic());
    EXPECT_TRUE(fontAt("both").bold());
    EXPECT_TRUE(fontAt("both").italic());
    EXPECT_FALSE(fontAt("red").bold()); // the group ended

    EXPECT_EQ(attributeAt(TQAttributedString::ForegroundColorAttribute, "red").value<QColor>(), QColor(255, 0, 0));
    // \cf0 takes the colour away again instead of storing black.
    EXPECT_FALSE(attributeAt(TQAttributedString::ForegroundColorAttribute, "under").isValid());
    EXPECT_EQ(attributeAt(TQAttributedString::UnderlineStyleAttribute, "under").toInt(), 1);
    EXPECT_FALSE(attributeAt(TQAttributedString::UnderlineStyleAttribute, "big").isValid());

    EXPECT_EQ(fontAt("big").family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(fontAt("big").pointSizeF(), 18.0);
    EXPECT_EQ(attributeAt(TQAttributedString::ForegroundColorAttribute, "blue").value<QColor>(), QColor(0, 0, 255));

    // A font entry ended by its group; a broken surrogate keeps the
    // formatting of its place.
    const std::optional<TQAttributedString> repaired =
        TQRTFReader::attributedStringWithRTF(R"({\rtf1{\fonttbl{\f2 Courier}}{\f2\b \u-10179?x}})");
    ASSERT_TRUE(repaired.has_value());
    // Position 0 is the replacement for the unpaired surrogate and position 1 is the x; the
    // question mark between them was the fallback and is skipped.
    ASSERT_EQ(repaired->string(), u"\uFFFDx"_qs);
    EXPECT_TRUE(repaired->attribute(TQAttributedString::FontAttribute, 0).value<QFont>().bold());
    EXPECT_EQ(repaired->attribute(TQAttributedString::FontAttribute, 1).value<QFont>().family(),
              QStringLiteral("Courier"));

    // Colour components outside 0..255 are held to it; an entry without
    // components is the automatic colour.
    const std::optional<TQAttributedString> clamped = TQRTFReader::attributedStringWithRTF(
        R"({\rtf1{\colortbl;\red999\green-5\blue7;;}\cf1 x\cf2 y})");
    ASSERT_TRUE(clamped.has_value());
    // Entry 0 is empty and entry 1 is the one out of range: 999 becomes 255, -5 becomes 0 and 7
    // stays.
    EXPECT_EQ(clamped->attribute(TQAttributedString::ForegroundColorAttribute, 0).value<QColor>(), QColor(255, 0, 7));
    // \cf2 picks the empty entry between the last two semicolons.
    EXPECT_FALSE(clamped->hasAttribute(TQAttributedString::ForegroundColorAttribute, 1));
}

TEST(TQRTFReader, NotesReadThroughTheTagMap)
{
    // JUNK is present but holds no RTF, and ABSN is a key that is not written at all; both must
    // decode to no value instead of an empty string.
    const QByteArray container = TQTestRecordWriter()
                                     .addRecord("NOTE", R"({\rtf1\ansi {\b Rock} salt\par NaCl})")
                                     .addRecord("JUNK", "plain text")
                                     .addInt32("FVER", 10)
                                     .data();
    const TQDecoder decoder(container);
    const std::optional<TQAttributedString> notes = decoder.decodeAttributedStringForKey("NOTE");
    ASSERT_TRUE(notes.has_value());
    EXPECT_EQ(notes->string(), u"Rock salt\nNaCl"_qs);
    EXPECT_TRUE(notes->attribute(TQAttributedString::FontAttribute, 0).value<QFont>().bold());
    EXPECT_FALSE(decoder.decodeAttributedStringForKey("JUNK").has_value());
    EXPECT_FALSE(decoder.decodeAttributedStringForKey("ABSN").has_value());
}

// Damaged copies of a document that uses every construct the reader knows:
// whatever they hold, reading them stays inside the data, and every
// character of the text comes from at least one byte of it.
TEST(TQRTFReader, DamagedDocumentsNeverReadOutsideTheData)
{
    // The sample mixes code pages, nested destinations, fallback counts, binary data and control
    // symbols, so that random edits can hit many different paths of the reader.
    const QByteArray sample =
        R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss\fcharset0 Helvetica;}{\f1\fcharset204 Arial;}})"
        R"({\colortbl;\red255\green0\blue0;}{\*\expandedcolortbl;;}{\info{\title x}}\uc1)"
        R"(\f0\fs24 A {\b bold \i\cf1 both}\par caf\'e9 \u8364? \uc2\u945\'3f\'3f{\pict\bin3 {}}\f1 \'c0)"
        R"({\field{\*\fldinst HYPERLINK "u"}{\fldrslt link}}\tab\~\-\_\emdash})";
    // With a fixed seed std::mt19937 yields the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = sample;
        const int edits = 1 + int(random() % 8);
        // A truncation at position 0 empties the data. The check ends the edits then, since the
        // modulo below would divide by zero.
        for (int e = 0; e < edits && !damaged.isEmpty(); ++e) {
            const qsizetype at = qsizetype(random() % quint32(damaged.size()));
            switch (random() % 4) {
            case 0:
                // The count may reach past the end; QByteArray::remove then takes what is left.
                damaged.remove(at, 1 + qsizetype(random() % 6));
                break;
            case 1:
                // Inserts one of ten characters that carry meaning in RTF, which upsets groups,
                // escapes and numbers far more often than a random byte would. The modulus must
                // match the length of this literal.
                damaged.insert(at, "{}\\'*;0u-9"[random() % 10]);
                break;
            case 2:
                // Any byte value may appear, zero included, so the reader cannot rely on a
                // terminator to find the end.
                damaged[at] = char(random() % 256);
                break;
            default:
                damaged.truncate(at);
                break;
            }
        }
        const std::optional<TQAttributedString> text = TQRTFReader::attributedStringWithRTF(damaged);
        if (text) {
            // A refused document is a valid outcome too, so the length is compared only when there
            // is text.
            EXPECT_LE(text->length(), damaged.size()) << damaged.toStdString();
        }
    }
}

} // namespace
