#pragma once

#include "library/TQLibraryObject.h"

// What the sidebar asks of the main window: the objects it lists (the
// library's collections, or an index), the handler of a new selection, and
// the objects a drag in the browser carries. The main window controller
// implements it.
class TQSidebarHost
{
public:
    virtual ~TQSidebarHost() = default;

    // The top-level rows: the library root's children, or the index shown.
    virtual TQLibraryObjectList contents() const = 0;
    virtual void respondToSelectionChangedInOutlineView() = 0;
    // The objects of a drag that began in the browser; none otherwise.
    virtual TQLibraryObjectArray libraryObjectsBeingDragged() const = 0;
};
