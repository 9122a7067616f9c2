#pragma once

#include "foundation/TQAttributedString.h"
#include "library/TQLibraryObject.h"

#include <QColor>
#include <QString>

#include <optional>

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

    // The window's title while the browser shows: "Search Results" during a
    // search, else the sidebar folder's title.
    virtual void resetBrowserTitle() = 0;
    // The sidebar folder's title as the search options name it; none for the
    // program's top folders.
    virtual std::optional<QString> currentFolderName() const = 0;
    // The info pane beside the browser.
    virtual void setNotesString(const TQAttributedString &notes) = 0;
    virtual void setInfoString(const TQAttributedString &info) = 0;
    virtual void resizeInfoPane() = 0;
    virtual void setInspectorBackgroundColor(const QColor &color) = 0;
};
