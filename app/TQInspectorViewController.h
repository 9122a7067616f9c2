#pragma once

#include "foundation/TQAttributedString.h"

#include <QObject>
#include <QPointer>
#include <QSplitter>
#include <QTextEdit>

#include <memory>

class TQInspectorHost;

// The inspector pane at the right of the main window: the notes above its
// divider, the information text below, both read-only for typing. The
// information area is sized to its text or hidden.
class TQInspectorViewController : public QObject
{
    Q_OBJECT

public:
    // Text container insets of both text views.
    static constexpr int kTextInsetHorizontal = 8;
    static constexpr int kTextInsetVertical = 12;

    explicit TQInspectorViewController(QObject *parent = nullptr);
    ~TQInspectorViewController() override;

    // The pane (a split view), made on first use.
    QSplitter *view();
    void viewDidLoad();

    void resizeInfoPane();
    void hideInfoPane();
    void showInfoPane();
    // The top of the information area: the height above divider 0.
    int dividerPosition() const;
    void setDividerPosition(int position);

    bool textView_shouldChangeTextInRange_replacementString(const QTextEdit *textView) const;

    // Shows the text in the notes or the information view. A word too long
    // for the view's lines is set smaller until it fits, again whenever the
    // view's width changes, rather than broken inside or cut at the edge.
    void showText_inView(const TQAttributedString &text, QTextEdit *textView);

    // ---- Split-view delegate answers ------------------------------------------------
    double splitView_constrainSplitPosition(double proposed) const { return proposed; }
    bool splitView_shouldAdjustSizeOfSubview(const QWidget *) const { return false; }
    bool splitView_canCollapseSubview(const QWidget *) const { return true; }
    bool splitView_shouldHideDividerAtIndex(int) const { return true; }

    TQInspectorHost *windowController() const { return m_windowController.lock().get(); }
    void setWindowController(std::weak_ptr<TQInspectorHost> host) { m_windowController = std::move(host); }
    QTextEdit *notesView() const { return m_notesView; }
    void setNotesView(QTextEdit *view) { m_notesView = view; }
    QTextEdit *infoView() const { return m_infoView; }
    void setInfoView(QTextEdit *view) { m_infoView = view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillTextView(QTextEdit *textView);

    std::weak_ptr<TQInspectorHost> m_windowController;
    TQAttributedString m_notesText;
    TQAttributedString m_infoText;
    QPointer<QTextEdit> m_notesView;
    QPointer<QTextEdit> m_infoView;
    QPointer<QSplitter> m_view;
};
