#pragma once

#include "library/TQLibraryObject.h"

// The browser's list as the viewer steps through it: the objects listed, in
// browser order (folders and files), and the structure files before and after
// a given one. The browser pane implements it.
class TQViewerBrowser
{
public:
    virtual ~TQViewerBrowser() = default;

    virtual TQLibraryObjectList libraryObjects() const = 0;
    virtual TQLibraryObjectRef firstStructureObject() const = 0;
    virtual TQLibraryObjectRef lastStructureObject() const = 0;
    virtual TQLibraryObjectRef firstSelectedStructureObject() const = 0;
    virtual TQLibraryObjectRef structureObjectBefore(const TQLibraryObjectRef &object) const = 0;
    virtual TQLibraryObjectRef structureObjectAfter(const TQLibraryObjectRef &object) const = 0;
    virtual bool hasSearchField() const = 0;
    // The search field becomes the window's first responder.
    virtual void focusSearchField() = 0;
};
