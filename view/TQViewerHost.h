#pragma once

#include "foundation/TQAttributedString.h"
#include "library/TQLibraryObject.h"

#include <QColor>
#include <QPointF>

class QObject;

// What the viewer asks of the window it sits in: its title, inspector and
// info pane, the slide between files, leaving the viewer and presentations.
// The main window implements it; the Structure-of-the-Day window's viewer has
// none.
class TQViewerHost
{
public:
    virtual ~TQViewerHost() = default;

    virtual void resetViewerTitle() = 0;
    virtual void setInspectorBackgroundColor(const QColor &color) = 0;
    virtual void setNotesString(const TQAttributedString &notes) = 0;
    virtual void setInfoString(const TQAttributedString &info) = 0;
    virtual void resizeInfoPane() = 0;
    // Loads the object into the viewer behind a slide from the direction
    // ((-1, 0) from the left, (1, 0) from the right).
    virtual void slideInLibraryObject_fromDirection(const TQLibraryObjectRef &object, QPointF direction) = 0;
    virtual void hideViewer(QObject *sender) = 0;
    virtual void exitPresentationMode(QObject *sender) = 0;
    // Seconds each file is shown during a presentation.
    virtual double animationTimePerFile() const = 0;
    virtual bool isAnimationTimePopoverVisible() const = 0;
    virtual void search(QObject *sender) = 0;
};
