// Back and forward through the sidebar's earlier selections, and the keys
// the window answers itself.
#include <epoxy/gl.h>

#include "app/TQWindowController.h"

#include "app/TQAppController.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>

void TQWindowController::goBack(QObject *)
{
    if (m_backBuffer.empty())
        return;
    m_forwardBuffer.push_back(m_backBuffer.back());
    m_backBuffer.pop_back();
    // The selection handler finds the object already last and keeps the list as it is.
    if (!m_backBuffer.empty())
        selectLibraryObject(m_backBuffer.back());
    setNeedsMenuValidation();
}

void TQWindowController::goForward(QObject *)
{
    if (m_forwardBuffer.empty())
        return;
    const TQLibraryObjectRef next = m_forwardBuffer.back();
    m_backBuffer.push_back(next);
    m_forwardBuffer.pop_back();
    selectLibraryObject(next);
    setNeedsMenuValidation();
}

void TQWindowController::navigationSegmentedControlClicked(int segment)
{
    if (segment == 0)
        goBack(this);
    else if (segment == 1)
        goForward(this);
}

bool TQWindowController::keyDown(QKeyEvent *event)
{
    if (!event)
        return false;
    const bool command = event->modifiers().testFlag(Qt::ControlModifier);
    if (event->key() == Qt::Key_W && command) {
        QPointer<QMainWindow> window = m_window.get();
        TQAppController::showChoiceSheetWithMessageText_infoText_okButtonText_cancelButtonText_completionHandler(
            QStringLiteral("Close library window?"),
            QStringLiteral("Closing this window will also quit the program. Are you sure you wish to quit "
                           "Pavrolinsketh?"),
            QStringLiteral("Quit"), QStringLiteral("Cancel"), [window] {
                if (window)
                    window->close();
            });
        return true;
    }
    // The keyboard's Delete is Backspace here; the forward delete key does the same.
    const bool deleteKey = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (deleteKey && event->modifiers() == Qt::NoModifier && !isViewerVisible()) {
        deleteSelection(this);
        return true;
    }
    return false;
}
