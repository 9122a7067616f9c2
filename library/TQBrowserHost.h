#pragma once

#include "library/TQLibraryObject.h"

class QObject;

// What the browser pane and its icon grid ask of the main window they sit in:
// the folder chosen in the sidebar, the way to the viewer and to the flagship
// sibling program, the window's commands, and the values it shows about the
// browser. The main window controller implements it.
class TQBrowserHost
{
public:
    virtual ~TQBrowserHost() = default;

    // The folder (or file) selected in the sidebar; none when nothing is.
    virtual TQLibraryObjectRef selectedLibraryObject() const = 0;
    virtual void selectLibraryObject(const TQLibraryObjectRef &object) = 0;
    virtual bool isFavouritesSelected() const = 0;
    // Lists the sidebar's selection in the browser again.
    virtual void updateBrowserViewWithSelection() = 0;
    // 2 is the list; any other value the icon grid.
    virtual int browserViewMode() const = 0;

    virtual void showViewerForLibraryObject(const TQLibraryObjectRef &object) = 0;
    // Hands the selected structure files to the flagship sibling program.
    virtual void openInVellorantide(QObject *sender) = 0;

    virtual void showViewer() = 0;
    virtual void removeSelectedItems() = 0;
    virtual void openSelection() = 0;
    virtual void selectParentObject() = 0;
    virtual void updateBrowserBottomBar() = 0;
    // The window's "browserBottomBarString" is to be read again.
    virtual void browserBottomBarStringChanged() = 0;
    // Around a change of the library tree the sidebar shows ("contents").
    virtual void willChangeContents() = 0;
    virtual void didChangeContents() = 0;
};
