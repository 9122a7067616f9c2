/*
 * Checks the typed preference getters and setters against the raw values behind them. The fixture
 * points the process-wide defaults at a settings file in a temporary folder before each test, so
 * tests neither see each other's stored values nor touch real ones. Most tests store a value
 * through one side, the raw defaults or the controller, and read it through the other. Tables pair
 * keys with function pointers so one loop covers many preferences, and reopening the store under a
 * new file name stands in for a program restart.
 */
#include "library/TQPreferencesController.h"

#include "platform/TQUserDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace {

class TQPreferencesControllerTest : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture object for each test, so the folder is new as well and
    // nothing is stored at the start.
    void SetUp() override { TQUserDefaults::useIsolatedStore(storePath()); }

    // The path follows storeGeneration: preferences-0.ini at first, preferences-1.ini after one
    // reopening.
    QString storePath() const
    {
        return folder.filePath(QStringLiteral("preferences-%1.ini").arg(storeGeneration));
    }
    static TQUserDefaults &defaults() { return TQUserDefaults::standardUserDefaults(); }

    // Writes what is stored to the file and opens it again as a new run of the
    // program would find it. The file is read under a new name: the settings
    // of one process keep a parsed copy of a file they have opened before.
    void reopenStore()
    {
        // Pending changes must reach the file before it is copied, or the reopened store would
        // lack them.
        defaults().synchronize();
        const QString written = storePath();
        // The old path has to be taken before this line and the new one after it, since
        // storePath() answers differently from here on.
        ++storeGeneration;
        // A fatal failure here leaves this helper only; the test that called it carries on.
        ASSERT_TRUE(QFile::copy(written, storePath()));
        TQUserDefaults::useIsolatedStore(storePath());
    }

    // Deletes the folder with all its store files when the fixture is destroyed.
    QTemporaryDir folder;
    int storeGeneration = 0;
};

// Fixed to UTC so that expected dates do not depend on the time zone of the machine.
QDateTime preferencesUtc(int year, int month, int day, int hour, int minute, int second, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), QTimeZone::utc());
}

// The key must be the one the getter itself reads, because the tests store their values under it.
struct PositiveDoublePreference {
    const char *key;
    double (*getter)();
    double fallback;
};

const PositiveDoublePreference kPositiveDoublePreferences[] = {
    {"UserViewDistance", &TQPreferencesController::userViewDistance, 100.0},
    {"AutoRotationAngleStep", &TQPreferencesController::autoRotationAngleStep, 0.2},
};

struct StoredDoubleCase {
    const char *label;
    QVariant stored; // invalid: nothing stored
    std::optional<double> expected; // none: the fallback
};

// A value counts only if it can be read as a number greater than zero. NaN fails because every
// ordered comparison with it is false, and false reads as zero. The text row matters because an
// ini file hands numbers back as strings, so "0.61" must read like 0.61.
const StoredDoubleCase kStoredDoubleCases[] = {
    {"absent", QVariant(), std::nullopt},
    {"zero", QVariant(0.0), std::nullopt},
    {"negative", QVariant(-5.0), std::nullopt},
    {"negative integer", QVariant(-5), std::nullopt},
    {"not a number", QVariant(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
    {"text", QVariant(QStringLiteral("far")), std::nullopt},
    {"boolean false", QVariant(false), std::nullopt},
    {"small positive", QVariant(0.61), 0.61},
    {"positive integer", QVariant(3), 3.0},
    {"positive as text (after a restart)", QVariant(QStringLiteral("0.61")), 0.61},
};

TEST_F(TQPreferencesControllerTest, FallbackGettersAnswerTheFallbackForValuesNotGreaterThanZero)
{
    for (const PositiveDoublePreference &preference : kPositiveDoublePreferences) {
        for (const StoredDoubleCase &c : kStoredDoubleCases) {
            SCOPED_TRACE(std::string(preference.key) + ": " + c.label);
            const QString key = QString::fromLatin1(preference.key);
            // Each case overwrites the one before, and the invalid QVariant stands for nothing
            // stored. The getter must read the store on each call, since a remembered value would
            // fail the next case.
            defaults().setObject(c.stored, key);
            EXPECT_DOUBLE_EQ(preference.getter(), c.expected.value_or(preference.fallback));
        }
    }
}

TEST_F(TQPreferencesControllerTest, FallbackGettersReadARegisteredValueWhenNothingIsStored)
{
    // Registered values rank below stored ones and above the getter's own fallback, so 0.61 is
    // expected here in place of 100.
    defaults().registerDefaults({{QStringLiteral("UserViewDistance"), 0.61},
                                 {QStringLiteral("AutoRotationAngleStep"), 0.5}});
    EXPECT_DOUBLE_EQ(TQPreferencesController::userViewDistance(), 0.61);
    EXPECT_DOUBLE_EQ(TQPreferencesController::autoRotationAngleStep(), 0.5);

    // A zero the user stored hides the registered value and reads as the fallback.
    defaults().setDouble(0.0, QStringLiteral("AutoRotationAngleStep"));
    EXPECT_DOUBLE_EQ(TQPreferencesController::autoRotationAngleStep(), 0.2);
}

TEST_F(TQPreferencesControllerTest, StereoStandoutAndDoubleForKeyReadAnyValueAndZeroWhenAbsent)
{
    // Unlike the getters above, this one has no fallback: an absent key gives zero and negative
    // values are passed through unchanged.
    EXPECT_EQ(TQPreferencesController::stereoStandout(), 0.0);
    EXPECT_EQ(TQPreferencesController::doubleForKey(QStringLiteral("NoSuchKey")), 0.0);

    defaults().setDouble(-1.5, QStringLiteral("StereoStandout"));
    EXPECT_EQ(TQPreferencesController::stereoStandout(), -1.5);
    EXPECT_EQ(TQPreferencesController::doubleForKey(QStringLiteral("StereoStandout")), -1.5);
}

struct BoolPreference {
    const char *key;
    bool (*getter)();
    void (*setter)(bool); // null: set through setBool_forKey
};

// Keys are spelled out because they do not always follow the function names: useRedBlueStereo
// reads "UseStereo". The last three entries have no setter of their own and go through
// setBool_forKey.
const BoolPreference kBoolPreferences[] = {
    {"UsePerspective", &TQPreferencesController::usePerspective, &TQPreferencesController::setUsePerspective},
    {"AutoCalculateViewDistance", &TQPreferencesController::autoCalculateViewDistance,
     &TQPreferencesController::setAutoCalculateViewDistance},
    {"UseStereo", &TQPreferencesController::useRedBlueStereo, &TQPreferencesController::setUseRedBlueStereo},
    {"RedBlueStereoGreyscale", &TQPreferencesController::useRedBlueStereoGreyscale,
     &TQPreferencesController::setUseRedBlueStereoGreyscale},
    {"OpenInVellorantide", &TQPreferencesController::openInVellorantide,
     &TQPreferencesController::setOpenInVellorantide},
    {"ShowLibraryHighlights", &TQPreferencesController::showLibraryHighlights,
     &TQPreferencesController::setShowLibraryHighlights},
    {"ShowLibraryQuiz", &TQPreferencesController::showLibraryQuiz, &TQPreferencesController::setShowLibraryQuiz},
    {"ShowStructureOfTheDay", &TQPreferencesController::showStructureOfTheDay,
     &TQPreferencesController::setShowStructureOfTheDay},
    {"ShowUserKeywords", &TQPreferencesController::showUserKeywords, nullptr},
    {"ShowReferenceKeywords", &TQPreferencesController::showReferenceKeywords, nullptr},
    {"AddSymmetryKeywords", &TQPreferencesController::addSymmetryKeywords, nullptr},
};

// Lets the tests treat preferences with and without their own setter alike.
void storeBoolPreference(const BoolPreference &preference, bool value)
{
    if (preference.setter)
        preference.setter(value);
    else
        TQPreferencesController::setBool_forKey(value, QString::fromLatin1(preference.key));
}

TEST_F(TQPreferencesControllerTest, BooleanPreferencesAreFalseWhenAbsentAndReadTheirOwnKey)
{
    for (const BoolPreference &preference : kBoolPreferences) {
        SCOPED_TRACE(preference.key);
        const QString key = QString::fromLatin1(preference.key);
        EXPECT_FALSE(preference.getter());
        EXPECT_FALSE(TQPreferencesController::boolForKey(key));

        defaults().setBool(true, key);
        EXPECT_TRUE(preference.getter());
        // Removed again so that the next preference is checked for its absent state against an
        // empty store.
        defaults().removeObjectForKey(key);
    }
}

TEST_F(TQPreferencesControllerTest, BooleanSettersStoreABooleanUnderTheGettersKey)
{
    // The second pass must overwrite true with a stored false. Merely removing the key would give
    // the same getter answer but fail the type check.
    for (const bool value : {true, false}) {
        for (const BoolPreference &preference : kBoolPreferences) {
            SCOPED_TRACE(std::string(preference.key) + (value ? " on" : " off"));
            storeBoolPreference(preference, value);
            // Read through the raw defaults, so a setter and getter that agreed on a wrong key
            // would still be caught.
            const QVariant stored = defaults().objectForKey(QString::fromLatin1(preference.key));
            EXPECT_EQ(stored.typeId(), QMetaType::Bool);
            EXPECT_EQ(stored.toBool(), value);
            EXPECT_EQ(preference.getter(), value);
        }
    }
}

TEST_F(TQPreferencesControllerTest, BooleanPreferencesSurviveARestart)
{
    // Every other preference on, so a getter that read its neighbour's key
    // would answer wrongly for the one that is off.
    for (const BoolPreference &off : kBoolPreferences) {
        SCOPED_TRACE(off.key);
        // The addresses are compared to find the one entry that is off. That works because both
        // loops refer to entries of the same array; looping over copies would make the addresses
        // differ and switch everything on.
        for (const BoolPreference &preference : kBoolPreferences)
            storeBoolPreference(preference, &preference != &off);
        // After this the values come from the parsed ini file, so the getters have to understand
        // the written form of a boolean and not only a value held as Bool.
        reopenStore();
        for (const BoolPreference &preference : kBoolPreferences)
            EXPECT_EQ(preference.getter(), &preference != &off) << preference.key;
    }
}

// An expected value of nullopt means that the getter must report no date at all.
struct StoredDateCase {
    const char *label;
    QVariant stored;
    std::optional<QDateTime> expected;
};

TEST_F(TQPreferencesControllerTest, DateOfLastUpdateCheckCountsSecondsFromTheStartOf2001)
{
    // Worked values: 86400.5 is one day and 500 ms, so 2 January 2001, 00:00:00.500. -31622400 is
    // minus 366 days of 86400 seconds, the length of 2000. Zero is a real date and not a sign of
    // absence, while true must not be taken for one second. 1.0e300 seconds is far beyond what
    // QDateTime can hold.
    const StoredDateCase cases[] = {
        {"absent", QVariant(), std::nullopt},
        {"factory zero", QVariant(0.0), preferencesUtc(2001, 1, 1, 0, 0, 0)},
        {"a day and a half second", QVariant(86400.5), preferencesUtc(2001, 1, 2, 0, 0, 0, 500)},
        {"before 2001 (2000 is a leap year)", QVariant(-31622400.0), preferencesUtc(2000, 1, 1, 0, 0, 0)},
        {"integer", QVariant(3600), preferencesUtc(2001, 1, 1, 1, 0, 0)},
        {"number as text (after a restart)", QVariant(QStringLiteral("60.25")), preferencesUtc(2001, 1, 1, 0, 1, 0, 250)},
        {"text", QVariant(QStringLiteral("yesterday")), std::nullopt},
        {"boolean", QVariant(true), std::nullopt},
        {"not a number", QVariant(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {"infinite", QVariant(std::numeric_limits<double>::infinity()), std::nullopt},
        {"beyond any date", QVariant(1.0e300), std::nullopt},
    };
    for (const StoredDateCase &c : cases) {
        SCOPED_TRACE(c.label);
        defaults().setObject(c.stored, QStringLiteral("UpdateCheckLastCheck"));
        const std::optional<QDateTime> date = TQPreferencesController::dateOfLastUpdateCheck();
        // Fatal, so that past this point both optionals are either set or empty and the expected
        // one can be dereferenced whenever date is set.
        ASSERT_EQ(date.has_value(), c.expected.has_value());
        if (date) {
            EXPECT_EQ(*date, *c.expected) << date->toString(Qt::ISODateWithMs).toStdString();
        }
    }
}

TEST_F(TQPreferencesControllerTest, RecordedUpdateCheckTimeReadsBackAfterARestart)
{
    // The recorded moment cannot be known exactly, so it is enclosed between two clock readings
    // taken just before and just after.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    TQPreferencesController::recordTimeOfLastUpdateCheck();
    const QDateTime after = QDateTime::currentDateTimeUtc();

    const QVariant stored = defaults().objectForKey(QStringLiteral("UpdateCheckLastCheck"));
    // The time is stored as a number of seconds and not as a date value, which is the form the
    // getter expects.
    EXPECT_EQ(stored.typeId(), QMetaType::Double);
    // msecsTo() counts whole milliseconds, so dividing by 1000.0 keeps the fraction: 1500 ms
    // becomes 1.5 s.
    const double expectedLow = double(preferencesUtc(2001, 1, 1, 0, 0, 0).msecsTo(before)) / 1000.0;
    const double expectedHigh = double(preferencesUtc(2001, 1, 1, 0, 0, 0).msecsTo(after)) / 1000.0;
    EXPECT_GE(stored.toDouble(), expectedLow);
    EXPECT_LE(stored.toDouble(), expectedHigh);

    const std::optional<QDateTime> recorded = TQPreferencesController::dateOfLastUpdateCheck();
    ASSERT_TRUE(recorded.has_value());
    EXPECT_GE(*recorded, before);
    EXPECT_LE(*recorded, after);

    reopenStore();
    // Compared with the value read before the restart, so the number must survive being written as
    // text without losing a millisecond.
    EXPECT_EQ(TQPreferencesController::dateOfLastUpdateCheck(), recorded);
}

TEST_F(TQPreferencesControllerTest, UpdateCheckTimeIsRecordedSafelyFromSeveralThreads)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    std::vector<std::thread> workers;
    // Four threads make 200 rounds of a write and a read each, 800 of both in total, all on the
    // same key.
    for (int worker = 0; worker < 4; ++worker) {
        workers.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                TQPreferencesController::recordTimeOfLastUpdateCheck();
                (void)TQPreferencesController::dateOfLastUpdateCheck();
            }
        });
    }
    // All threads must be joined before the vector goes away, because destroying a joinable
    // std::thread ends the program. It also ensures that the last write is done before the closing
    // time is taken.
    for (std::thread &worker : workers)
        worker.join();
    const QDateTime after = QDateTime::currentDateTimeUtc();

    // Whichever thread wrote last, its time must lie between the two readings; a damaged or
    // missing value would fall outside or give no date.
    const std::optional<QDateTime> recorded = TQPreferencesController::dateOfLastUpdateCheck();
    ASSERT_TRUE(recorded.has_value());
    EXPECT_GE(*recorded, before);
    EXPECT_LE(*recorded, after);
}

} // namespace
