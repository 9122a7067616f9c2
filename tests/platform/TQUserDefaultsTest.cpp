/*
 * Tests a settings store that answers from stored values first and from registered defaults
 * otherwise. Values go in through typed setters, come back through typed getters, and are kept in
 * a file. A restart is imitated by opening another TQUserDefaults on the same path, which has to
 * find what the earlier one wrote. Number ranges add a check on reading: a stored number that
 * fails it is passed over in favour of the registered one.
 */
#include "platform/TQUserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Gives each test its own temporary folder, as GoogleTest builds a new fixture object per test and
// QTemporaryDir deletes its folder on destruction. path() names the same file on each call, so two
// stores opened within one test share it.
class TQUserDefaultsTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("defaults.ini")); }
};

TEST_F(TQUserDefaultsTest, RegisteredValueAnswersUntilAValueIsStored)
{
    TQUserDefaults defaults(path());
    defaults.registerDefaults({{QStringLiteral("Scale"), 50.0}, {QStringLiteral("Show"), true}});
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("Scale")), 50.0);
    // A registered value answers reads but does not count as stored.
    EXPECT_FALSE(defaults.hasStoredValueForKey(QStringLiteral("Scale")));

    defaults.setDouble(75.5, QStringLiteral("Scale"));
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("Scale")), 75.5);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("Show")));
}

TEST_F(TQUserDefaultsTest, LaterRegistrationOfTheSameKeyWins)
{
    TQUserDefaults defaults(path());
    defaults.registerDefaults({{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}});
    // Registrations merge key by key: A changes from 1 to 10, while B, not named here, keeps its
    // 2.
    defaults.registerDefaults({{QStringLiteral("A"), 10}});
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("A")), 10);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("B")), 2);
}

TEST_F(TQUserDefaultsTest, RemovalAndRevertToFactorySettings)
{
    TQUserDefaults defaults(path());
    defaults.registerDefaults({{QStringLiteral("Name"), QStringLiteral("factory")}});
    defaults.setString(QStringLiteral("mine"), QStringLiteral("Name"));
    defaults.setInteger(3, QStringLiteral("Other"));

    defaults.removeObjectForKey(QStringLiteral("Other"));
    // With neither a stored nor a registered value, an integer reads as 0.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Other")), 0);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Name")), QStringLiteral("mine"));

    defaults.removeAllStoredValues();
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Name")), QStringLiteral("factory"));
    // Opened while the first store is still alive, so the removal has to be visible to a second
    // store on the same file.
    TQUserDefaults reopened(path());
    EXPECT_FALSE(reopened.hasStoredValueForKey(QStringLiteral("Name")));
}

TEST_F(TQUserDefaultsTest, RevertToFactorySettingsEmptiesThePersistentDomainOnDisk)
{
    TQUserDefaults defaults(path());
    defaults.registerDefaults({{QStringLiteral("ShowStructureOfTheDay"), true},
                               {QStringLiteral("UserViewDistance"), 0.61}});
    defaults.setBool(false, QStringLiteral("ShowStructureOfTheDay"));
    defaults.setDouble(5.0, QStringLiteral("UserViewDistance"));
    defaults.setString(QStringLiteral("unregistered"), QStringLiteral("UserOnlyKey"));
    // Puts the three values through to the file first, so that the revert has something on disk to
    // clear.
    defaults.synchronize();

    defaults.revertToFactorySettings();

    // Changed keys read their factory values again; a key only the user
    // stored is gone; the registration domain keeps every factory value.
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("ShowStructureOfTheDay")));
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("UserViewDistance")), 0.61);
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("UserOnlyKey")).isValid());
    for (const QString &key : {QStringLiteral("ShowStructureOfTheDay"), QStringLiteral("UserViewDistance"),
                               QStringLiteral("UserOnlyKey")})
        EXPECT_FALSE(defaults.hasStoredValueForKey(key)) << key.toStdString();
    EXPECT_EQ(defaults.registeredDefaults().size(), 2);

    // Written at once, while the store is still open: the file, if any is
    // left, holds none of them.
    QFile file(path());
    // A file that cannot be opened, for instance because the revert left none, counts as empty and
    // passes the checks below.
    const QByteArray onDisk = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    EXPECT_FALSE(onDisk.contains("ShowStructureOfTheDay")) << onDisk.toStdString();
    EXPECT_FALSE(onDisk.contains("UserViewDistance")) << onDisk.toStdString();
    EXPECT_FALSE(onDisk.contains("UserOnlyKey")) << onDisk.toStdString();

    // A later change is kept as usual.
    defaults.setBool(false, QStringLiteral("ShowStructureOfTheDay"));
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("ShowStructureOfTheDay")));
}

TEST_F(TQUserDefaultsTest, StoredValuesOfEveryKindSurviveARestart)
{
    const QVariantList list{1, QStringLiteral("x")};
    const QVariantMap map{{QStringLiteral("k"), 2.5}};
    {
        // The inner scope destroys this store before the next one opens the path, so the values
        // read below come from the file and not from this object.
        TQUserDefaults defaults(path());
        defaults.setBool(true, QStringLiteral("bool"));
        defaults.setInteger(42, QStringLiteral("int"));
        defaults.setDouble(0.125, QStringLiteral("double"));
        defaults.setString(QStringLiteral("Helvetica"), QStringLiteral("string"));
        // The length is passed explicitly, so the array's size does not depend on finding a
        // terminating zero.
        defaults.setData(QByteArray("\x01\x02", 2), QStringLiteral("data"));
        defaults.setObject(list, QStringLiteral("array"));
        defaults.setObject(map, QStringLiteral("dictionary"));
        defaults.synchronize();
    }
    TQUserDefaults defaults(path());
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("bool")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("int")), 42);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("double")), 0.125);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("string")), QStringLiteral("Helvetica"));
    EXPECT_EQ(defaults.dataForKey(QStringLiteral("data")), QByteArray("\x01\x02", 2));
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("array")).size(), 2);
    EXPECT_EQ(defaults.dictionaryForKey(QStringLiteral("dictionary")).value(QStringLiteral("k")).toDouble(), 2.5);
}

TEST_F(TQUserDefaultsTest, TypedGettersAnswerNothingForAbsentOrOtherKinds)
{
    TQUserDefaults defaults(path());
    defaults.registerDefaults({{QStringLiteral("Number"), 3}});
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("absent")));
    EXPECT_TRUE(defaults.stringForKey(QStringLiteral("absent")).isNull());
    // The key holds the integer 3. QVariant would convert that to the bytes "3", so an empty
    // answer shows that the getter looks at the kind of the value and does not convert it.
    EXPECT_TRUE(defaults.dataForKey(QStringLiteral("Number")).isEmpty());
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("Number")).isEmpty());
    EXPECT_TRUE(defaults.dictionaryForKey(QStringLiteral("Number")).isEmpty());
}

TEST_F(TQUserDefaultsTest, IsolatedStandardStoreUsesItsOwnFile)
{
    TQUserDefaults::useIsolatedStore(path());
    TQUserDefaults::standardUserDefaults().setInteger(7, QStringLiteral("Isolated"));
    EXPECT_EQ(TQUserDefaults::standardUserDefaults().filePath(), path());
    EXPECT_EQ(TQUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("Isolated")), 7);
}

// A stored number outside its key's range, or no finite number, reads as the
// registered value, as written and after a restart (when the file gives it
// back as text); the stored value stays until the key is set again.
TEST_F(TQUserDefaultsTest, AStoredNumberOutsideItsRangeReadsAsTheRegisteredValue)
{
    const QString key = QStringLiteral("Width");
    // Both ends belong to the range: the cases below read 1.0 and 100 back unchanged, while 0.5
    // and 100.001 are refused.
    const TQUserDefaults::NumberRange range{1.0, 100.0};
    // Each case gives a stored value and the number that must be read. The registered 8.0 lies
    // inside the range and equals none of the stored values, so falling back to it is
    // unmistakable. Text is parsed with surrounding blanks ignored, so " 7 " reads as 7. A list
    // holding 5.0 is refused, and so is true, although converting it would give 1, which is within
    // the range.
    const struct {
        const char *name;
        QVariant stored;
        double read;
    } cases[] = {
        {"inside", 42.5, 42.5},
        {"the lower end", 1.0, 1.0},
        {"the upper end", 100, 100.0},
        {"a text holding a number inside", QStringLiteral(" 7 "), 7.0},
        {"huge", 1e23, 8.0},
        {"most negative", -1e308, 8.0},
        {"below", 0.5, 8.0},
        {"just above", 100.001, 8.0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 8.0},
        {"infinite", std::numeric_limits<double>::infinity(), 8.0},
        {"the text nan", QStringLiteral("nan"), 8.0},
        {"the text inf", QStringLiteral("-inf"), 8.0},
        {"a text of no number", QStringLiteral("wide"), 8.0},
        {"a huge whole number", qint64(1) << 62, 8.0},
        {"a list", QVariantList{5.0}, 8.0},
        {"a truth value", true, 8.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file, so that no earlier value is found under the key. Both
        // stores of that case are already destroyed here.
        QFile::remove(path());
        {
            TQUserDefaults defaults(path());
            defaults.registerDefaults({{key, 8.0}});
            defaults.registerNumberRanges({{key, range}});
            defaults.setObject(c.stored, key);
            EXPECT_DOUBLE_EQ(defaults.doubleForKey(key), c.read);
            // The untyped getter must apply the range as well, or two readers of one key could see
            // different numbers.
            EXPECT_DOUBLE_EQ(defaults.objectForKey(key).toDouble(), c.read);
            // Falling back happens on reading and does not erase the refused value.
            EXPECT_TRUE(defaults.hasStoredValueForKey(key));
        }
        TQUserDefaults restarted(path());
        // Defaults and ranges are registered anew on the second store, as a program does at each
        // start. Only the stored value is expected to come from the file.
        restarted.registerDefaults({{key, 8.0}});
        restarted.registerNumberRanges({{key, range}});
        EXPECT_DOUBLE_EQ(restarted.doubleForKey(key), c.read) << "after a restart";
    }
}

TEST_F(TQUserDefaultsTest, KeysWithoutARangeReadAsStoredAndARangeGivenAgainReplacesTheFirst)
{
    TQUserDefaults defaults(path());
    defaults.registerDefaults({{QStringLiteral("Free"), 1.0}, {QStringLiteral("Checked"), 2.0}});
    defaults.setDouble(1e23, QStringLiteral("Free"));
    defaults.setDouble(50.0, QStringLiteral("Checked"));
    defaults.registerNumberRanges({{QStringLiteral("Checked"), {0.0, 10.0}}});
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("Free")), 1e23);
    // The range was registered after 50.0 had been stored and still applies. 50 lies outside 0 to
    // 10, so the registered 2.0 is read.
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("Checked")), 2.0);

    defaults.registerNumberRanges({{QStringLiteral("Checked"), {0.0, 100.0}}});
    // The same stored 50.0 is back without being set again, because the new range of 0 to 100
    // admits it.
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("Checked")), 50.0);
    // Any finite number: only the numbers no reader can use are refused.
    defaults.registerNumberRanges({{QStringLiteral("Free"), TQUserDefaults::NumberRange{}}});
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("Free")), 1e23);
    // A default-constructed range lets 1e23 through but not NaN, so the read falls back to the
    // registered 1.0.
    defaults.setDouble(std::numeric_limits<double>::quiet_NaN(), QStringLiteral("Free"));
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("Free")), 1.0);
}

} // namespace
