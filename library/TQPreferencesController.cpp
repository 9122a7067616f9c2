/*
 * Reads and writes single preferences through the shared TQUserDefaults object, with no copy kept
 * here, so each read asks the settings again. The named accessors pair a key with one of the
 * general helpers at the end. Two viewing numbers also pass through a check that replaces unusable
 * values, and the update check converts between a date and a number of seconds. All of it is
 * static and needs no controller object or window.
 */
#include "library/TQPreferencesController.h"

#include "display/TQPlotSpecs.h"
#include "platform/TQUserDefaults.h"

#include <QTimeZone>

#include <cmath>

// These strings are the names under which values are stored, so changing one leaves the values
// saved under the old name unread. They are built during static initialisation, whose order across
// source files is not fixed, so static initialisers elsewhere must not rely on them.
const QString TQPreferencesController::autoRotationAngleStepKey = QStringLiteral("AutoRotationAngleStep");
const QString TQPreferencesController::openInVellorantideKey = QStringLiteral("OpenInVellorantide");
const QString TQPreferencesController::showLibraryHighlightsKey = QStringLiteral("ShowLibraryHighlights");
const QString TQPreferencesController::showLibraryQuizKey = QStringLiteral("ShowLibraryQuiz");
const QString TQPreferencesController::showStructureOfTheDayKey = QStringLiteral("ShowStructureOfTheDay");
const QString TQPreferencesController::showUserKeywordsKey = QStringLiteral("ShowUserKeywords");
const QString TQPreferencesController::showReferenceKeywordsKey = QStringLiteral("ShowReferenceKeywords");
const QString TQPreferencesController::addSymmetryKeywordsKey = QStringLiteral("AddSymmetryKeywords");
const QString TQPreferencesController::updateCheckLastCheckKey = QStringLiteral("UpdateCheckLastCheck");

namespace {

constexpr double kFallbackUserViewDistance = 100.0;
constexpr double kFallbackAutoRotationAngleStep = 0.2;

// Dates live in the settings as seconds since this moment.
QDateTime updateCheckReferenceDate()
{
    // Fixed in UTC so that a stored number means the same moment whatever the local time zone.
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

} // namespace

// ---- Viewing ------------------------------------------------------------------------

double TQPreferencesController::userViewDistance()
{
    return positiveDoubleForKey_fallback(TQPlotSpecs::userViewDistanceKey, kFallbackUserViewDistance);
}

double TQPreferencesController::stereoStandout()
{
    // Passed on as stored, without the positive check of the view distance: zero and negative
    // values reach the caller.
    return doubleForKey(TQPlotSpecs::stereoStandoutKey);
}

double TQPreferencesController::autoRotationAngleStep()
{
    return positiveDoubleForKey_fallback(autoRotationAngleStepKey, kFallbackAutoRotationAngleStep);
}

bool TQPreferencesController::usePerspective()
{
    return boolForKey(TQPlotSpecs::usePerspectiveKey);
}

void TQPreferencesController::setUsePerspective(bool use)
{
    setBool_forKey(use, TQPlotSpecs::usePerspectiveKey);
}

bool TQPreferencesController::autoCalculateViewDistance()
{
    return boolForKey(TQPlotSpecs::autoCalculateViewDistanceKey);
}

void TQPreferencesController::setAutoCalculateViewDistance(bool calculate)
{
    setBool_forKey(calculate, TQPlotSpecs::autoCalculateViewDistanceKey);
}

bool TQPreferencesController::useRedBlueStereo()
{
    // The key is the general stereo one, not one named after red and blue; the setter below has to
    // use the same key.
    return boolForKey(TQPlotSpecs::useStereoKey);
}

void TQPreferencesController::setUseRedBlueStereo(bool use)
{
    setBool_forKey(use, TQPlotSpecs::useStereoKey);
}

bool TQPreferencesController::useRedBlueStereoGreyscale()
{
    return boolForKey(TQPlotSpecs::redBlueStereoGreyscaleKey);
}

void TQPreferencesController::setUseRedBlueStereoGreyscale(bool greyscale)
{
    setBool_forKey(greyscale, TQPlotSpecs::redBlueStereoGreyscaleKey);
}

// ---- Library and opening --------------------------------------------------------------

bool TQPreferencesController::openInVellorantide()
{
    // The stored choice alone. It can be true while the preferences window shows the box off
    // because the program is absent, so true does not mean that it is installed.
    return boolForKey(openInVellorantideKey);
}

void TQPreferencesController::setOpenInVellorantide(bool open)
{
    setBool_forKey(open, openInVellorantideKey);
}

bool TQPreferencesController::showLibraryHighlights()
{
    return boolForKey(showLibraryHighlightsKey);
}

void TQPreferencesController::setShowLibraryHighlights(bool show)
{
    setBool_forKey(show, showLibraryHighlightsKey);
}

bool TQPreferencesController::showLibraryQuiz()
{
    return boolForKey(showLibraryQuizKey);
}

void TQPreferencesController::setShowLibraryQuiz(bool show)
{
    setBool_forKey(show, showLibraryQuizKey);
}

bool TQPreferencesController::showStructureOfTheDay()
{
    return boolForKey(showStructureOfTheDayKey);
}

void TQPreferencesController::setShowStructureOfTheDay(bool show)
{
    setBool_forKey(show, showStructureOfTheDayKey);
}

bool TQPreferencesController::showUserKeywords()
{
    // This and the next two settings have no setter of their own; setBool_forKey with their key
    // can change them.
    return boolForKey(showUserKeywordsKey);
}

bool TQPreferencesController::showReferenceKeywords()
{
    return boolForKey(showReferenceKeywordsKey);
}

bool TQPreferencesController::addSymmetryKeywords()
{
    return boolForKey(addSymmetryKeywordsKey);
}

// ---- Update check ------------------------------------------------------------------------

std::optional<QDateTime> TQPreferencesController::dateOfLastUpdateCheck()
{
    // Read as a raw value and not through doubleForKey, which gives 0 for a missing key: that
    // would look like a check made on 1 January 2001.
    const QVariant stored = TQUserDefaults::standardUserDefaults().objectForKey(updateCheckLastCheckKey);
    const std::optional<double> seconds = TQUserDefaults::finiteNumberOfValue(stored);
    // Beyond some 285 million years the milliseconds overflow: no date either.
    constexpr double kLargestSeconds = 9.0e15;
    // The limit applies to the size of the number, so negative values, dates before 2001, are
    // accepted. At 9.0e15 seconds the product is 9.0e18 milliseconds, still below the 64-bit
    // maximum of about 9.22e18.
    if (!seconds || std::abs(*seconds) > kLargestSeconds)
        return std::nullopt;
    // Rounded, not cut off, because a decimal fraction of a second is seldom exact in a double and
    // the product can fall just short of the whole millisecond. A stored 1.5 gives 1500.
    return updateCheckReferenceDate().addMSecs(std::llround(*seconds * 1000.0));
}

void TQPreferencesController::recordTimeOfLastUpdateCheck()
{
    const qint64 milliseconds = updateCheckReferenceDate().msecsTo(QDateTime::currentDateTimeUtc());
    // Converted to double before dividing, to keep the fraction: 1234 milliseconds are stored as
    // 1.234, where whole-number division would give 1.
    TQUserDefaults::standardUserDefaults().setDouble(double(milliseconds) / 1000.0, updateCheckLastCheckKey);
}

// ---- Any key --------------------------------------------------------------------------------

double TQPreferencesController::doubleForKey(const QString &key)
{
    return TQUserDefaults::standardUserDefaults().doubleForKey(key);
}

bool TQPreferencesController::boolForKey(const QString &key)
{
    return TQUserDefaults::standardUserDefaults().boolForKey(key);
}

void TQPreferencesController::setBool_forKey(bool value, const QString &key)
{
    TQUserDefaults::standardUserDefaults().setBool(value, key);
}

// Replaces only the returned value; the stored one stays as it is. With a fallback of 0.2, a
// stored -1 or 0 gives 0.2, while 0.05 is returned unchanged. There is no upper limit.
double TQPreferencesController::positiveDoubleForKey_fallback(const QString &key, double fallback)
{
    // Written so that NaN, which compares false, also takes the fallback.
    const double value = doubleForKey(key);
    return value > 0.0 ? value : fallback;
}
