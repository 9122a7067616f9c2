/*
 * Checks that styled text survives a trip through the keyed archiver, and what happens when the
 * archive is damaged. The tests wrap a text in TQCodedAttributedString, archive it and decode it
 * again; two of them edit the archived object's CBOR map between those steps. Malformed runs make
 * the whole decode fail, while a well-formed run that is too long is clipped to the text.
 */
#include "foundation/TQCodedAttributedString.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "tests/support/ArchiveInspection.h"

#include <QCborArray>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray archived(const TQAttributedString &text)
{
    return TQKeyedArchiver::archivedDataWithRootObject(TQCodedAttributedString::createWithAttributedString(text));
}

// A failed decode shows as a null pointer, and the reason goes to error when the caller passes
// one. The list of allowed classes names just the wrapper class.
std::shared_ptr<TQCodedAttributedString> decoded(const QByteArray &data, QString *error = nullptr)
{
    return TQKeyedUnarchiver::unarchivedObjectOfClass<TQCodedAttributedString>(
        data, {TQCodingClass::of<TQCodedAttributedString>()}, error);
}

} // namespace

TEST(TQCodedAttributedStringTest, EveryAttributeComesBackOnItsOwnRange)
{
    TQAttributedString text(QStringLiteral("Fe2O3 in red"));
    QFont font(QStringLiteral("Helvetica"), 14);
    font.setBold(true);
    // The two numbers are start and length: the font covers "Fe2O3", the superscript the "2" and
    // the colour "red". Ranges overlap, so a character can carry several attributes at once, and
    // the expansion sits on the last character, index 11 of 12.
    text.addAttribute(TQAttributedString::FontAttribute, font, 0, 5);
    text.addAttribute(TQAttributedString::ForegroundColorAttribute, QColor::fromRgbF(1.0f, 0.0f, 0.0f, 0.5f), 9, 3);
    text.addAttribute(TQAttributedString::SuperscriptAttribute, -1, 2, 1);
    text.addAttribute(TQAttributedString::UnderlineStyleAttribute, 1, 6, 2);
    text.addAttribute(TQAttributedString::KernAttribute, 0.5, 0, 1);
    text.addAttribute(TQAttributedString::BaselineOffsetAttribute, -2.25, 4, 1);
    text.addAttribute(TQAttributedString::ExpansionAttribute, 0.125, 11, 1);

    QString error;
    const auto copy = decoded(archived(text), &error);
    ASSERT_TRUE(copy) << error.toStdString();
    EXPECT_EQ(copy->attributedString(), text);
    // Index 3 is the "O", after the lowered "2", so the font must continue across a change in the
    // other attributes.
    EXPECT_TRUE(copy->attributedString().attribute(TQAttributedString::FontAttribute, 3).value<QFont>().bold());
}

TEST(TQCodedAttributedStringTest, PlainAndEmptyTextsComeBackUnchanged)
{
    for (const QString &string : {QString(), QStringLiteral("plain")}) {
        const auto copy = decoded(archived(TQAttributedString(string)));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->attributedString(), TQAttributedString(string));
    }
}

TEST(TQCodedAttributedStringTest, MalformedRunsFailTheDecode)
{
    TQAttributedString text(QStringLiteral("abc"));
    text.addAttribute(TQAttributedString::KernAttribute, 1.0, 0, 2);
    const QByteArray data = archived(text);
    // Each edit replaces the whole "runs" entry. The colour and kern cases keep a valid start and
    // length, so that the bad value alone can be the cause of the failure.
    const std::vector<std::pair<const char *, std::function<void(QCborMap &)>>> damages{
        {"runs not an array", [](QCborMap &m) { m.insert(QStringLiteral("runs"), QStringLiteral("x")); }},
        {"run without a start",
         [](QCborMap &m) { m.insert(QStringLiteral("runs"), QCborArray{QCborMap{{QStringLiteral("length"), 1}}}); }},
        {"colour of three parts",
         [](QCborMap &m) {
             m.insert(QStringLiteral("runs"),
                      QCborArray{QCborMap{{QStringLiteral("start"), 0},
                                          {QStringLiteral("length"), 1},
                                          {QStringLiteral("color"), QCborArray{1.0, 0.0, 0.0}}}});
         }},
        {"kern as text",
         [](QCborMap &m) {
             m.insert(QStringLiteral("runs"),
                      QCborArray{QCborMap{{QStringLiteral("start"), 0},
                                          {QStringLiteral("length"), 1},
                                          {QStringLiteral("kern"), QStringLiteral("wide")}}});
         }},
    };
    // Each edit is applied to the same intact data, so the damages do not add up.
    for (const auto &[what, edit] : damages) {
        QString error;
        EXPECT_FALSE(decoded(archiveWithObjectOfClassEdited(data, QStringLiteral("TQCodedAttributedString"), edit),
                             &error))
            << what;
    }
}

TEST(TQCodedAttributedStringTest, RunsBeyondTheTextStayInsideIt)
{
    const QByteArray data = archiveWithObjectOfClassEdited(
        archived(TQAttributedString(QStringLiteral("abc"))), QStringLiteral("TQCodedAttributedString"),
        [](QCborMap &m) {
            // The run would end at 1000002 in a text of three characters; once clipped it covers
            // index 2 alone.
            m.insert(QStringLiteral("runs"), QCborArray{QCborMap{{QStringLiteral("start"), 2},
                                                                 {QStringLiteral("length"), 1000000},
                                                                 {QStringLiteral("underline"), 1}}});
        });
    const auto copy = decoded(data);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->attributedString().length(), 3);
    EXPECT_FALSE(copy->attributedString().hasAttribute(TQAttributedString::UnderlineStyleAttribute, 1));
    EXPECT_TRUE(copy->attributedString().hasAttribute(TQAttributedString::UnderlineStyleAttribute, 2));
}
