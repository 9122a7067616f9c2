#include "library/TQPreferencesController.h"

#include "platform/TQUserDefaults.h"

#include <QTimeZone>

#include <cmath>

namespace {

const QString kUserViewDistanceKey = QStringLiteral("UserViewDistance");
const QString kStereoStandoutKey = QStringLiteral("StereoStandout");
const QString kAutoRotationAngleStepKey = QStringLiteral("AutoRotationAngleStep");
const QString kUsePerspectiveKey = QStringLiteral("UsePerspective");
const QString kAutoCalculateViewDistanceKey = QStringLiteral("AutoCalculateViewDistance");
const QString kUseRedBlueStereoKey = QStringLiteral("UseStereo");
const QString kRedBlueStereoGreyscaleKey = QStringLiteral("RedBlueStereoGreyscale");
const QString kOpenInVellorantideKey = QStringLiteral("OpenInVellorantide");
const QString kShowLibraryHighlightsKey = QStringLiteral("ShowLibraryHighlights");
const QString kShowLibraryQuizKey = QStringLiteral("ShowLibraryQuiz");
const QString kShowStructureOfTheDayKey = QStringLiteral("ShowStructureOfTheDay");
const QString kShowUserKeywordsKey = QStringLiteral("ShowUserKeywords");
const QString kShowReferenceKeywordsKey = QStringLiteral("ShowReferenceKeywords");
const QString kAddSymmetryKeywordsKey = QStringLiteral("AddSymmetryKeywords");
const QString kUpdateCheckLastCheckKey = QStringLiteral("UpdateCheckLastCheck");

constexpr double kFallbackUserViewDistance = 100.0;
constexpr double kFallbackAutoRotationAngleStep = 0.2;

// Dates live in the settings as seconds since this moment.
QDateTime updateCheckReferenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

} // namespace

// ---- Viewing ------------------------------------------------------------------------

double TQPreferencesController::userViewDistance()
{
    return positiveDoubleForKey_fallback(kUserViewDistanceKey, kFallbackUserViewDistance);
}

double TQPreferencesController::stereoStandout()
{
    return doubleForKey(kStereoStandoutKey);
}

double TQPreferencesController::autoRotationAngleStep()
{
    return positiveDoubleForKey_fallback(kAutoRotationAngleStepKey, kFallbackAutoRotationAngleStep);
}

bool TQPreferencesController::usePerspective()
{
    return boolForKey(kUsePerspectiveKey);
}

void TQPreferencesController::setUsePerspective(bool use)
{
    setBool_forKey(use, kUsePerspectiveKey);
}

bool TQPreferencesController::autoCalculateViewDistance()
{
    return boolForKey(kAutoCalculateViewDistanceKey);
}

void TQPreferencesController::setAutoCalculateViewDistance(bool calculate)
{
    setBool_forKey(calculate, kAutoCalculateViewDistanceKey);
}

bool TQPreferencesController::useRedBlueStereo()
{
    return boolForKey(kUseRedBlueStereoKey);
}

void TQPreferencesController::setUseRedBlueStereo(bool use)
{
    setBool_forKey(use, kUseRedBlueStereoKey);
}

bool TQPreferencesController::useRedBlueStereoGreyscale()
{
    return boolForKey(kRedBlueStereoGreyscaleKey);
}

void TQPreferencesController::setUseRedBlueStereoGreyscale(bool greyscale)
{
    setBool_forKey(greyscale, kRedBlueStereoGreyscaleKey);
}

// ---- Library and opening --------------------------------------------------------------

bool TQPreferencesController::openInVellorantide()
{
    return boolForKey(kOpenInVellorantideKey);
}

void TQPreferencesController::setOpenInVellorantide(bool open)
{
    setBool_forKey(open, kOpenInVellorantideKey);
}

bool TQPreferencesController::showLibraryHighlights()
{
    return boolForKey(kShowLibraryHighlightsKey);
}

void TQPreferencesController::setShowLibraryHighlights(bool show)
{
    setBool_forKey(show, kShowLibraryHighlightsKey);
}

bool TQPreferencesController::showLibraryQuiz()
{
    return boolForKey(kShowLibraryQuizKey);
}

void TQPreferencesController::setShowLibraryQuiz(bool show)
{
    setBool_forKey(show, kShowLibraryQuizKey);
}

bool TQPreferencesController::showStructureOfTheDay()
{
    return boolForKey(kShowStructureOfTheDayKey);
}

void TQPreferencesController::setShowStructureOfTheDay(bool show)
{
    setBool_forKey(show, kShowStructureOfTheDayKey);
}

bool TQPreferencesController::showUserKeywords()
{
    return boolForKey(kShowUserKeywordsKey);
}

bool TQPreferencesController::showReferenceKeywords()
{
    return boolForKey(kShowReferenceKeywordsKey);
}

bool TQPreferencesController::addSymmetryKeywords()
{
    return boolForKey(kAddSymmetryKeywordsKey);
}

// ---- Update check ------------------------------------------------------------------------

std::optional<QDateTime> TQPreferencesController::dateOfLastUpdateCheck()
{
    const QVariant stored = TQUserDefaults::standardUserDefaults().objectForKey(kUpdateCheckLastCheckKey);
    const std::optional<double> seconds = TQUserDefaults::finiteNumberOfValue(stored);
    // Beyond some 285 million years the milliseconds overflow: no date either.
    constexpr double kLargestSeconds = 9.0e15;
    if (!seconds || std::abs(*seconds) > kLargestSeconds)
        return std::nullopt;
    return updateCheckReferenceDate().addMSecs(std::llround(*seconds * 1000.0));
}

void TQPreferencesController::recordTimeOfLastUpdateCheck()
{
    const qint64 milliseconds = updateCheckReferenceDate().msecsTo(QDateTime::currentDateTimeUtc());
    TQUserDefaults::standardUserDefaults().setDouble(double(milliseconds) / 1000.0, kUpdateCheckLastCheckKey);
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

double TQPreferencesController::positiveDoubleForKey_fallback(const QString &key, double fallback)
{
    // Written so that NaN, which compares false, also takes the fallback.
    const double value = doubleForKey(key);
    return value > 0.0 ? value : fallback;
}
