#pragma once

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QMainWindow;
class QMessageBox;
class QObject;
class QWidget;
class TQBrowserSiblingCheck;
class TQToolbarTabButton;

// The preferences of viewing and of the library: its class operations are the
// one path by which the rest of the program reads and writes them in the
// standard user defaults, each with its fallback. Factory values are
// registered at start-up, so the fallbacks only catch values the user or the
// preferences window stored. The class operations are safe from any thread.
class TQPreferencesController
{
public:
    // Settings keys.
    static const QString autoRotationAngleStepKey; // "AutoRotationAngleStep"
    static const QString openInVellorantideKey; // "OpenInVellorantide"
    static const QString showLibraryHighlightsKey; // "ShowLibraryHighlights"
    static const QString showLibraryQuizKey; // "ShowLibraryQuiz"
    static const QString showStructureOfTheDayKey; // "ShowStructureOfTheDay"
    static const QString showUserKeywordsKey; // "ShowUserKeywords"
    static const QString showReferenceKeywordsKey; // "ShowReferenceKeywords"
    static const QString addSymmetryKeywordsKey; // "AddSymmetryKeywords"
    static const QString updateCheckLastCheckKey; // "UpdateCheckLastCheck"

    // ---- The preferences window (TQPreferencesController+Window.cpp) -----------

    TQPreferencesController();
    ~TQPreferencesController();
    TQPreferencesController(const TQPreferencesController &) = delete;
    TQPreferencesController &operator=(const TQPreferencesController &) = delete;

    // The controller of the window of the interface file "PreferencesWindow";
    // the window is loaded when first asked for.
    void init();
    QMainWindow *window();
    bool isWindowLoaded() const { return m_window != nullptr; }
    // Opens the window on its General tab, sized to that tab.
    void windowDidLoad();
    // Asks, in a sheet on the window, before every preference goes back to
    // its factory value.
    void requestResetPreferences(QObject *sender);
    QList<TQToolbarTabButton *> toolbarTabButtons() const;
    // The confirmation sheet while it is shown.
    QMessageBox *resetSheet() const;
    // What tells whether the flagship sibling program is installed: without
    // it, the hand-over preference is shown off and disabled, with a note.
    void setSiblingCheck(std::shared_ptr<TQBrowserSiblingCheck> check) { m_siblingCheck = std::move(check); }

    // ---- Viewing ------------------------------------------------------------

    // "UserViewDistance"; 100 for a value that is not greater than 0 (absent,
    // zero, negative or not a number).
    static double userViewDistance();
    // "StereoStandout"; 0 when absent.
    static double stereoStandout();
    // "AutoRotationAngleStep", degrees per auto-rotation tick; 0.2 for a value
    // that is not greater than 0.
    static double autoRotationAngleStep();

    static bool usePerspective();
    static void setUsePerspective(bool use);
    static bool autoCalculateViewDistance();
    static void setAutoCalculateViewDistance(bool calculate);
    // "UseStereo"
    static bool useRedBlueStereo();
    static void setUseRedBlueStereo(bool use);
    // "RedBlueStereoGreyscale"
    static bool useRedBlueStereoGreyscale();
    static void setUseRedBlueStereoGreyscale(bool greyscale);

    // ---- Library and opening ---------------------------------------------------

    static bool openInVellorantide();
    static void setOpenInVellorantide(bool open);
    static bool showLibraryHighlights();
    static void setShowLibraryHighlights(bool show);
    static bool showLibraryQuiz();
    static void setShowLibraryQuiz(bool show);
    static bool showStructureOfTheDay();
    static void setShowStructureOfTheDay(bool show);
    static bool showUserKeywords();
    static bool showReferenceKeywords();
    static bool addSymmetryKeywords();

    // ---- Update check -----------------------------------------------------------

    // "UpdateCheckLastCheck", stored as seconds since 1 January 2001 UTC; none
    // when the key holds no number.
    static std::optional<QDateTime> dateOfLastUpdateCheck();
    // Stores the current time under "UpdateCheckLastCheck" (called from the
    // update check's background work).
    static void recordTimeOfLastUpdateCheck();

    // ---- Any key ----------------------------------------------------------------

    // The value read as a double, 0 when there is none.
    static double doubleForKey(const QString &key);
    // The value read as a boolean, false when the key or the value is missing.
    static bool boolForKey(const QString &key);
    static void setBool_forKey(bool value, const QString &key);

private:
    void loadWindow();
    void bindControlsToDefaults();
    void refreshControlsFromDefaults();
    // The hand-over choice as the machine allows it now.
    void updateFlagshipChoice();

    std::unique_ptr<QMainWindow> m_window;
    QPointer<QWidget> m_contentBoxes;
    QPointer<QMessageBox> m_resetSheet;
    std::shared_ptr<TQBrowserSiblingCheck> m_siblingCheck;

    static double positiveDoubleForKey_fallback(const QString &key, double fallback);
};
