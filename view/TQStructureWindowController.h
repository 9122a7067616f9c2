#pragma once

#include "foundation/TQAttributedString.h"
#include "library/TQLibraryObject.h"
#include "platform/TQNotificationCenter.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QSplitter>
#include <QStringList>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>

class TQLibraryController;
class TQStructure;
class TQStructureWindowGraphView;
class TQViewerController;

namespace Ui {
class StructureWindow;
}

// The window beside the main window that shows a randomly chosen structure
// of the library: its own viewer over a Structure-of-the-Day graph view, an
// inspector pane with the structure's notes, and a toolbar with a title,
// another random structure, random play on a timer, the picture output and
// the inspector toggle. The application creates it once and hands it each
// random structure.
class TQStructureWindowController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPlayingRandomStructures READ isPlayingRandomStructures WRITE setIsPlayingRandomStructures NOTIFY
                   isPlayingRandomStructuresChanged)

public:
    // Settings keys.
    static const QString animationTimePerFileKey; // "AnimationTimePerFile"

    // Asked for another random structure (the application's
    // showStructureOfTheDay), with the sender of the request.
    using RandomStructureRequest = std::function<void(QObject *sender)>;

    static const QStringList &noteMarkers();
    static QStringList toolbarAllowedItemIdentifiers();
    static QStringList toolbarDefaultItemIdentifiers();
    // The window's size on a screen of that size: 4:3, three quarters of the
    // screen's height on a wide screen (of its width otherwise), at most 1200
    // points wide.
    static QSizeF targetSizeForScreenSize(QSizeF screen);
    // The notes cut before the first marker, tried in order, that they hold.
    static TQAttributedString notesCutAtFirstMarker(TQAttributedString notes);

    explicit TQStructureWindowController(QObject *parent = nullptr);
    ~TQStructureWindowController() override;

    void init() {}
    void windowDidLoad();
    QMainWindow *window() const { return m_window.get(); }

    void loadLibraryObject(const TQLibraryObjectRef &object);
    void respondToGraphViewAnimationFrameChanged(const TQNotification &notification);
    void updateInspectorForStructure();
    void showTitleForStructure();
    void showWindowTitleForStructure();
    void showLabelTitleForStructure();

    // ---- Actions ------------------------------------------------------------

    void autoScale();
    void toggleInspector();
    void showRandomStructure(QObject *sender);

    void startPlayingRandomStructures();
    void stopPlayingRandomStructures();
    bool isPlayingRandomStructures() const { return m_randomStructureTimer != nullptr; }
    void setIsPlayingRandomStructures(bool play);
    void windowWillClose();

    // ---- Fields -----------------------------------------------------------------

    TQStructureWindowGraphView *graphView() const;
    TQViewerController *viewerController() const { return m_viewerController.get(); }
    TQLibraryObjectRef curLibraryObject() const { return m_curLibraryObject; }
    const TQAttributedString &notesString() const { return m_notesString; }
    QTextEdit *notesView() const { return m_notesView; }
    QLabel *titleField() const { return m_titleField; }
    QString windowSubtitle() const { return m_windowSubtitle; }
    QSplitter *splitView() const { return m_splitView; }
    QColor dividerColor() const { return m_dividerColor; }
    QToolBar *toolbar() const { return m_toolbar; }
    QAction *playAction() const { return m_playAction; }
    void setRandomStructureRequest(RandomStructureRequest request) { m_randomRequest = std::move(request); }
    void setLibraryController(const std::shared_ptr<TQLibraryController> &controller);

signals:
    void isPlayingRandomStructuresChanged(bool playing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectToolbar(Ui::StructureWindow &form);
    void setNotesString(const TQAttributedString &notes);
    QString positionText(const char *format) const;

    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<TQViewerController> m_viewerController;
    QPointer<QSplitter> m_splitView;
    QPointer<QTextEdit> m_notesView;
    QPointer<QLabel> m_titleField;
    QPointer<QToolBar> m_toolbar;
    QPointer<QAction> m_playAction;
    QPointer<QTimer> m_randomStructureTimer;
    TQLibraryObjectRef m_curLibraryObject;
    TQAttributedString m_notesString;
    QString m_windowSubtitle;
    QColor m_dividerColor;
    RandomStructureRequest m_randomRequest;
    TQNotificationObservation m_frameObservation;
};
