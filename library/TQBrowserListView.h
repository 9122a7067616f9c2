#pragma once

#include "library/TQLibraryObject.h"

#include <QPointF>
#include <QRectF>

// The browser's list mode as the browser pane drives it: it mirrors the
// grid's selection, lets some titles be edited, and reports its own drags.
// The list's view controller implements it.
class TQBrowserListView
{
public:
    virtual ~TQBrowserListView() = default;

    virtual void setSelectedLibraryObjects(const TQLibraryObjectList &objects) = 0;
    virtual void setEditableLibraryObjects(const TQLibraryObjectList &objects) = 0;
    virtual void startEditingTitleOfLibraryObject(const TQLibraryObjectRef &object) = 0;
    virtual TQLibraryObjectArray libraryObjectsBeingDragged() const = 0;
    virtual TQLibraryObjectRef libraryObjectAtPoint(QPointF point) const = 0;
    virtual QRectF imageRectForLibraryObject(const TQLibraryObjectRef &object) const = 0;
};
