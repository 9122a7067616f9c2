// The program started as its entry point starts it, with its settings in a
// folder of the test's own, and taken down again without leaving graphics,
// controllers or settings behind.
#pragma once

#include <epoxy/gl.h>

#include "app/TQAppController.h"
#include "app/TQExpandedOutlineView.h"
#include "app/TQSidebarContentViewController.h"
#include "app/TQSidebarTreeController.h"
#include "app/TQWindowController.h"
#include "library/TQBrowserController.h"
#include "library/TQCollectionViewController.h"
#include "library/TQCollectionViewItem.h"
#include "library/TQLibraryController.h"
#include "model/TQAtom.h"
#include "platform/TQResources.h"
#include "platform/TQUserDefaults.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/frame/TQMasterGraphics.h"
#include "render/engine/TQPixelFormat.h"
#include "render/engine/TQPixelFormatAttributes.h"
#include "render/engine/TQPixelFormatChoice.h"
#include "structure/TQStructure.h"
#include "view/TQMainGraphView.h"
#include "view/TQViewerController.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace main_window_test {

// One run of the program over a settings store that outlives it, so a second
// run sees what the first one saved.
class ProgramRun
{
public:
    explicit ProgramRun(const QString &settingsFile)
    {
        TQUserDefaults::useIsolatedStore(settingsFile);
    }
    ~ProgramRun() { stop(); }
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // The delegate's start: defaults, controller, graphics, then launching.
    // `show` NO makes the main window but leaves it unshown.
    bool start(bool launch = true)
    {
        TQAppController::initialize();
        controller = std::make_unique<TQAppController>();
        controller->setUpdateCheckScheduler([this] { ++updateChecksScheduled; });
        if (!controller->init())
            return false;
        if (launch)
            controller->applicationDidFinishLaunching();
        return true;
    }

    // The delegate's quit: the lists saved, the main window closed.
    bool quit() { return controller && controller->applicationShouldTerminate(); }

    void stop()
    {
        if (!controller)
            return;
        if (const auto library = controller->libraryController())
            library->waitForBackgroundLoading();
        controller->closeStructureOfTheDay();
        controller->setWindowController(nullptr);
        controller->setLibraryController(nullptr);
        // The services the start installed for every layer go too.
        controller->setElementsController(nullptr);
        controller->setPreferencesController(nullptr);
        controller->setCrystalImage(QImage());
        controller->setMoleculeImage(QImage());
        controller.reset();
        TQMasterGraphics::releaseMasterGraphics();
        TQUserDefaults::standardUserDefaults().synchronize();
    }

    std::shared_ptr<TQWindowController> window() const { return controller->windowController(); }

    std::unique_ptr<TQAppController> controller;
    int updateChecksScheduled = 0;
};

// Each test's settings folder; the drawing path and the engine flags as they
// were are restored afterwards.
class MainWindowTest : public ::testing::Test
{
protected:
    MainWindowTest() : m_previousUse320(TQDrawingPath::use320Profile()) {}
    ~MainWindowTest() override
    {
        TQPixelFormatChoice::setPixelFormatProvider(nullptr);
        TQDrawingPath::setUse320Profile(m_previousUse320);
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("after.ini")));
    }

    QString settingsFile() const { return folder.filePath(QStringLiteral("defaults.ini")); }

    // A setting stored before the program starts, as a user's earlier run left it.
    void storeBeforeStart(const QString &key, const QVariant &value)
    {
        TQUserDefaults::useIsolatedStore(settingsFile());
        TQUserDefaults::standardUserDefaults().setObject(value, key);
        TQUserDefaults::standardUserDefaults().synchronize();
    }

    // The drawing path the program takes: 4.1 when the preference asks for
    // it; 3.2 on a system that grants no 4.1 pixel format.
    void chooseDrawingPath(bool use410)
    {
        storeBeforeStart(QStringLiteral("UseLatestGraphics"), use410);
        if (use410)
            return;
        TQPixelFormatChoice::setPixelFormatProvider([](const TQPixelFormatAttributes &attributes) {
            return attributes.profile == kTQProfile410Core ? std::nullopt
                                                           : TQPixelFormat::formatForAttributes(attributes);
        });
    }

    // The program started without the Structure of the Day, its main window
    // shown and active, the library loaded and the sidebar's saved choice
    // back (half a second after the start); none when a step failed.
    // `prepare` sees the window before it shows.
    std::shared_ptr<TQWindowController> startActiveWindow(ProgramRun &run,
                                                          const std::function<void(TQWindowController &)> &prepare = {})
    {
        storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
        if (!run.start())
            return nullptr;
        const std::shared_ptr<TQWindowController> window = run.window();
        if (prepare)
            prepare(*window);
        if (!QTest::qWaitForWindowExposed(window->window()))
            return nullptr;
        window->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(window->window()))
            return nullptr;
        run.controller->libraryController()->waitForBackgroundLoading();
        if (!QTest::qWaitFor([&window] { return window->isStartUpFinished(); }, 15000))
            return nullptr;
        return window;
    }

    QTemporaryDir folder;

private:
    bool m_previousUse320;
};

// How long the program may take to show what a test asks of it.
constexpr int kMainWindowTimeoutMs = 15000;

// Opens the object in the viewer and waits for its first frame.
inline bool openInViewer(TQWindowController &window, const TQLibraryObjectRef &object)
{
    window.showViewerForLibraryObject(object);
    return QTest::qWaitFor(
        [&] { return window.viewerController()->curStructure() && window.graphView()->hasDrawnFrame(); },
        kMainWindowTimeoutMs);
}

// The library's own object of a bundled file, or its folder, of that title.
inline TQLibraryObjectRef libraryObjectTitled(const TQWindowController &window, const QString &title, bool folder)
{
    std::function<TQLibraryObjectRef(const TQLibraryObjectRef &)> search = [&](const TQLibraryObjectRef &node) {
        const TQLibraryObjectArray children = node ? node->children() : nullptr;
        if (!children)
            return TQLibraryObjectRef();
        for (const TQLibraryObjectRef &child : *children) {
            if (child && child->title() == title && child->isLeaf() != folder)
                return child;
            if (TQLibraryObjectRef found = search(child))
                return found;
        }
        return TQLibraryObjectRef();
    };
    return search(window.libraryController()->rootObject());
}

// The same, once on each drawing path (the parameter: 4.1).
class MainWindowPathTest : public MainWindowTest, public ::testing::WithParamInterface<bool>
{
};

// The first structure file the browser lists.
inline TQLibraryObjectRef firstListedStructure(const TQWindowController &window)
{
    for (const TQLibraryObjectRef &object : window.browserController()->libraryObjects()) {
        if (object && object->isLeaf())
            return object;
    }
    return nullptr;
}

// The bundled document of that file name (without extension); empty when
// there is none.
inline QString bundledDocumentPath(const QString &name)
{
    QDirIterator files(TQResources::pathForResource(QStringLiteral("Base.lproj")), {name + QStringLiteral(".tqdx")},
                       QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

// Where the primary structure's atom nearest the plot centre lands in the
// view's framebuffer (device pixels, y down).
inline QPoint framebufferPointOfCentralAtom(const TQMainGraphView &view, const TQStructure &structure)
{
    const double dpr = view.devicePixelRatioF();
    const QPointF centre(view.width() * dpr / 2.0, view.height() * dpr / 2.0);
    QPointF best = centre;
    double bestDistance = 1e300;
    const auto atoms = structure.atoms();
    if (atoms) {
        for (const auto &atom : *atoms) {
            if (!atom || !atom->visible())
                continue;
            const VectorRec relative = structure.relativeCoordinatesForAtom(atom.get());
            const double distance = std::hypot(relative.x, relative.y);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = QPointF(centre.x() + relative.x * view.scale(), centre.y() - relative.y * view.scale());
            }
        }
    }
    return best.toPoint();
}

// Whether the picture at a point differs clearly from its corner (the
// background a fitted structure leaves free).
inline bool differsFromBackground(const QImage &image, QPoint point)
{
    const QRgb background = image.pixel(1, 1);
    const QRgb pixel = image.pixel(point);
    return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background)) +
               std::abs(qBlue(pixel) - qBlue(background)) >
           60;
}

// How many distinct colours a region of a picture holds.
inline int distinctColours(const QImage &image, const QRect &region)
{
    QSet<QRgb> colours;
    const QRect inside = region.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2) {
        for (int x = inside.left(); x <= inside.right(); x += 2)
            colours.insert(image.pixel(x, y) & 0xffffff);
    }
    return int(colours.size());
}

// The XDG data folders pointed at a folder of the test's own while it lives,
// so the desktop files of the machine (sibling programs) are not seen.
class XdgDataFolders
{
public:
    explicit XdgDataFolders(const QString &root)
    {
        for (const char *variable : {"XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            m_saved.push_back({variable, qgetenv(variable), qEnvironmentVariableIsSet(variable)});
            qputenv(variable, QFile::encodeName(QDir(root).filePath(QStringLiteral("data"))));
        }
    }
    ~XdgDataFolders()
    {
        for (const auto &[name, value, isSet] : m_saved) {
            if (isSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    XdgDataFolders(const XdgDataFolders &) = delete;
    XdgDataFolders &operator=(const XdgDataFolders &) = delete;

private:
    std::vector<std::tuple<const char *, QByteArray, bool>> m_saved;
};

// ---- The menu bar and keys as a user drives them ---------------------------------------------

// Keys pressed in the main window as a user presses them: in the active
// window (a menu closed on a display server without a window manager may
// leave none active), after the events of the last change have run.
inline void pressKeysInWindow(TQWindowController &window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    window.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    QTest::qWait(20);
    QTest::keyClick(window.window(), key, modifiers);
    QCoreApplication::processEvents();
}

// Opens the top-level menu of that title with a click on the menu bar; none
// when there is no such menu or it does not show.
inline QMenu *openMenuBarMenu(QMainWindow *window, const QString &title)
{
    // The user's window is the active one (a menu closed on a display server
    // without a window manager may leave none active).
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    QMenuBar *bar = window->menuBar();
    for (QAction *top : bar->actions()) {
        if (!top->menu() || QString(top->text()).remove(QLatin1Char('&')) != title)
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
        QMenu *menu = top->menu();
        return QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000) ? menu : nullptr;
    }
    return nullptr;
}

// Clicks an item of a shown menu; true when the menu closed on it (the item
// was there and enabled).
inline bool clickMenuItem(QMenu *menu, QAction *item)
{
    if (!menu || !item || !menu->isVisible() || !menu->actions().contains(item))
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    return QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000);
}

inline void closeMenu(QMenu *menu)
{
    if (!menu || !menu->isVisible())
        return;
    QTest::keyClick(menu, Qt::Key_Escape);
    (void)QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000);
}

// Chooses the item that sends the command from the top-level menu of that
// title, or from one of its submenus (opened from the keyboard).
inline bool chooseFromMenuBar(TQWindowController &window, const QString &title, const QString &action)
{
    QMenu *menu = openMenuBarMenu(window.window(), title);
    QAction *item = window.menuItemWithAction(action);
    if (!menu || !item) {
        closeMenu(menu);
        return false;
    }
    QMenu *holder = menu;
    for (QAction *entry : menu->actions()) {
        if (entry->menu() && entry->menu()->actions().contains(item)) {
            menu->setActiveAction(entry);
            QTest::keyClick(menu, Qt::Key_Right);
            holder = entry->menu();
            if (!QTest::qWaitFor([holder] { return holder->isVisible(); }, 3000))
                break;
        }
    }
    if (clickMenuItem(holder, item))
        return QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000);
    closeMenu(holder);
    closeMenu(menu);
    return false;
}

// What a menu item shows in one state of the window: enabled (1) or not
// (0), its title, its check mark (1 or 0); a title of none or a check mark
// of -1 is not looked at.
struct MenuItemExpectation {
    int enabled;
    const char *title;
    int checked;
};

constexpr MenuItemExpectation kItemOn{1, nullptr, -1};
constexpr MenuItemExpectation kItemOff{0, nullptr, -1};
constexpr MenuItemExpectation kItemOnChecked{1, nullptr, 1};
constexpr MenuItemExpectation kItemOnUnchecked{1, nullptr, 0};
constexpr MenuItemExpectation kItemOffChecked{0, nullptr, 1};
constexpr MenuItemExpectation kItemOffUnchecked{0, nullptr, 0};

inline void expectMenuItemShows(const QAction *item, const MenuItemExpectation &expected, const std::string &name)
{
    EXPECT_EQ(item->isEnabled(), expected.enabled == 1) << name;
    if (expected.title) {
        EXPECT_EQ(item->text(), QString::fromUtf8(expected.title)) << name;
    }
    if (expected.checked >= 0) {
        EXPECT_EQ(item->isChecked(), expected.checked == 1) << name;
    }
}

// How many pixels of two pictures of one size differ clearly.
inline int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 30)
                ++count;
        }
    }
    return count;
}


// The program started on the bundled library, its metadata read and the
// sidebar's saved choice back (it comes half a second after the start).
inline std::shared_ptr<TQWindowController> startedOnBundledLibrary(ProgramRun &run)
{
    constexpr int kLibraryTimeoutMs = 15000;
    if (!run.start())
        return nullptr;
    const std::shared_ptr<TQWindowController> window = run.window();
    if (!QTest::qWaitForWindowExposed(window->window()) ||
        !QTest::qWaitFor([&window] { return firstListedStructure(*window) != nullptr; }, kLibraryTimeoutMs))
        return nullptr;
    window->libraryController()->waitForBackgroundLoading();
    QTest::qWait(700);
    return window;
}

// A new query typed into the toolbar's search field.
inline void typeIntoSearchField(const TQWindowController &window, const QString &query)
{
    QLineEdit *field = window.browserController()->searchField();
    field->clear();
    field->setFocus();
    QTest::keyClicks(field, query);
}

// A click on the object's row in the sidebar.
inline bool clickInSidebar(const TQWindowController &window, const TQLibraryObjectRef &object)
{
    TQSidebarContentViewController *sidebar = window.sidebarContentViewController();
    const std::optional<QList<int>> path = sidebar->indexPathOfObject(object);
    if (!path)
        return false;
    const QModelIndex row = sidebar->treeController()->indexForIndexPath(*path);
    sidebar->view()->scrollTo(row);
    QTest::mouseClick(sidebar->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      sidebar->view()->visualRect(row).center());
    QApplication::processEvents();
    return sidebar->selectedLibraryObject() == object;
}

// The browser's listed object of that title, and its icon in the grid.
inline TQLibraryObjectRef listedObjectTitled(const TQWindowController &window, const QString &title)
{
    for (const TQLibraryObjectRef &object : window.browserController()->libraryObjects()) {
        if (object->title() == title)
            return object;
    }
    return nullptr;
}

inline TQCollectionViewItem *gridItemOf(const TQWindowController &window, const TQLibraryObjectRef &object)
{
    return object ? window.browserController()->collectionViewController()->collectionViewItemForLibraryObject(object)
                  : nullptr;
}

// The listed document of that name opened with a double click on its icon,
// its first frame drawn.
inline bool openListedDocumentNamed(const TQWindowController &window, const QString &title)
{
    constexpr int kOpenTimeoutMs = 15000;
    const TQLibraryObjectRef object = listedObjectTitled(window, title);
    TQCollectionViewItem *item = gridItemOf(window, object);
    if (!item)
        return false;
    QTest::mouseDClick(item->view(), Qt::LeftButton, Qt::NoModifier, item->view()->rect().center());
    return QTest::qWaitFor(
        [&window, &object] {
            return window.viewerController()->curLibraryObject() == object && window.graphView() &&
                   window.graphView()->hasDrawnFrame();
        },
        kOpenTimeoutMs);
}

// The document found by its name in the search field and opened.
inline bool openFoundDocumentNamed(const TQWindowController &window, const QString &title)
{
    typeIntoSearchField(window, title);
    return openListedDocumentNamed(window, title);
}

} // namespace main_window_test
