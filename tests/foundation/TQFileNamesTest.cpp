#include "foundation/TQFileNames.h"

#include <gtest/gtest.h>

TEST(TQFileNames, ControlCharactersAndDirectionOverridesAreReplaced)
{
    const struct {
        const char16_t *name;
        const char16_t *cleaned;
    } cases[] = {
        {u"Garnet Group", u"Garnet Group"},
        {u"two\nlines", u"two lines"},
        {u"tab\tand\r\nbreak", u"tab and break"},
        {u"bell\u0007\u001Bescape", u"bell escape"},
        {u"line\u2028paragraph\u2029end", u"line paragraph end"},
        // Shown as "report.fdp.exe" reversed: the override goes.
        {u"report\u202Eexe.pdf", u"report exe.pdf"},
        {u"caf\u00E9 \u77F3\u82F1", u"caf\u00E9 \u77F3\u82F1"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(TQFileNames::nameReplacingUnsafeCharacters_with(name, u' '), QString::fromUtf16(c.cleaned))
            << name.toStdString();
    }
}

TEST(TQFileNames, ALongNameIsCutWhereACharacterEndsToFitTheFileSystem)
{
    const QString cjk = QString(300, QChar(0x77F3)); // three bytes each in UTF-8
    // Four bytes and two UTF-16 units each.
    const QString testTubes = QString::fromUtf16(u"\U0001F9EA\U0001F9EA\U0001F9EA");
    const struct {
        const char *what;
        QString base;
        QString suffix;
        qsizetype expectedBaseLength;
    } cases[] = {
        {"short", QStringLiteral("Quartz"), QStringLiteral(".txt"), 6},
        {"exactly the limit", QString(251, u'q'), QStringLiteral(".txt"), 251},
        {"one byte over", QString(252, u'q'), QStringLiteral(".txt"), 251},
        // 251 bytes hold 83 characters of three bytes.
        {"three-byte characters", cjk, QStringLiteral(".txt"), 83},
        // The last letter keeps its accent or goes with it.
        {"a combining accent", QString(250, u'e') + QString(QChar(0x0301)), QStringLiteral(".txt"), 249},
        // 244 bytes of letters leave room for one of them beside ".tqdx".
        {"characters beyond the basic plane", QString(244, u'a') + testTubes, QStringLiteral(".tqdx"), 246},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = TQFileNames::nameWithBase_fittingSuffix(c.base, c.suffix);
        EXPECT_LE(name.toUtf8().size(), TQFileNames::maximumNameBytes);
        EXPECT_TRUE(name.endsWith(c.suffix));
        EXPECT_EQ(name.size() - c.suffix.size(), c.expectedBaseLength);
        EXPECT_EQ(name.left(c.expectedBaseLength), c.base.left(c.expectedBaseLength));
        EXPECT_FALSE(name.at(c.expectedBaseLength - 1).isHighSurrogate()) << "no character was split";
    }
}
