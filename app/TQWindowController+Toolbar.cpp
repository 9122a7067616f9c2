// The toolbar: one item set for the browser and one for the viewer, swapped
// with the detail pane, and a menu form for every item.
#include <epoxy/gl.h>

#include "app/TQWindowController.h"

#include "app/TQAppController.h"
#include "library/TQBrowserController.h"
#include "library/TQPreferencesController.h"
#include "library/TQStandardPopoverButton.h"
#include "platform/TQResources.h"
#include "view/TQMainGraphView.h"
#include "view/TQViewerController.h"

#include "ui_MainWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <iterator>

namespace {

// These strings serve as object names of the toolbar actions and as keys in the item sets, so the
// spelling has to agree wherever an item is made, listed or looked up.
const QString kToolbarFlexibleSpace = QStringLiteral("NSToolbarFlexibleSpaceItem");
const QString kToolbarFixedSpace = QStringLiteral("NSToolbarFixedSpaceItem");
const QString kToolbarSidebarSeparator = QStringLiteral("NSToolbarSidebarTrackingSeparatorItemIdentifier");
const QString kToolbarInspectorSeparator = QStringLiteral("PKInspectorTrackingSeparatorItemIdentifier");
const QString kToolbarTitleItem = QStringLiteral("PKTitleToolbarItem");
const QString kToolbarModelTypeItem = QStringLiteral("PKModelTypeToolbarItem");

// One row describes one segment of the model control. The row index is also the segment index, so
// inserting or moving a row changes the model type that a click sends.
struct ToolbarModelType {
    // Has to equal the command of the matching menu item, because updateToolbarControlStates finds
    // that item by this string and copies its state.
    const char *command;
    const char *title;
    const char *icon;
};

// In the order of their model types, 1 to 6.
constexpr ToolbarModelType kToolbarModelTypes[] = {
    {"doBallAndStick", "Ball and Stick", "modelBallAndStick"},
    {"doSpaceFilling", "Space Filling", "modelSpaceFilling"},
    {"doPolyhedral", "Polyhedral", "modelPolyhedral"},
    {"doWireFrame", "Wire Frame", "modelWireFrame"},
    {"doStick", "Stick", "modelStick"},
    {"doThermalEllipsoids", "Thermal Ellipsoids", "modelThermalEllipsoids"},
};

// Items made as they are inserted leave with their removal.
constexpr char kToolbarTransientProperty[] = "tqTransientToolbarItem";
// The segments of a segmented control: the action each sends, its title and image.
constexpr char kToolbarSegmentsProperty[] = "tqSegments";
// Object name of the menu form, a direct child of its toolbar item, which is how
// menuFormRepresentationOfToolbarItem finds it again without a separate table.
constexpr char kToolbarMenuFormName[] = "tqMenuFormRepresentation";

// The title shows in the toolbar (the window's own title bar belongs to the
// window manager and cannot carry a subtitle), so the sets keep the title
// item and the fixed space before it.
constexpr bool kToolbarShowsTitleItem = true;

QIcon toolbarIconNamed(const QString &name)
{
    // An image in the toolbar folder takes precedence; an empty path falls back to the general
    // image of the same name.
    const QString toolbarImage = TQResources::pathForResource(QStringLiteral("images/toolbar/%1.png").arg(name));
    if (!toolbarImage.isEmpty())
        return QIcon(toolbarImage);
    return QIcon(QPixmap::fromImage(TQResources::imageNamed(name)));
}

QStringList toolbarWithoutTitle(QStringList identifiers)
{
    // When the title is shown the list passes through unchanged. Otherwise the title goes together
    // with the first fixed space, which in both sets is the one directly before it.
    if (kToolbarShowsTitleItem)
        return identifiers;
    identifiers.removeAll(kToolbarTitleItem);
    identifiers.removeOne(kToolbarFixedSpace);
    return identifiers;
}

} // namespace

// ---- Identifiers -------------------------------------------------------------------------------

QStringList TQWindowController::toolbarAllowedItemIdentifiers()
{
    QStringList allowed{
        QStringLiteral("PKFavouriteToolbarItem"),   QStringLiteral("PKFoldersToolbarItem"),
        QStringLiteral("PKHistoryToolbarItem"),     QStringLiteral("PKInspectorToolbarItem"),
        QStringLiteral("PKMeasureToolbarItem"),     QStringLiteral("PKPlayToolbarItem"),
        QStringLiteral("PKReturnToolbarItem"),      QStringLiteral("PKSearchFieldToolbarItem"),
        QStringLiteral("PKSearchToolbarItem"),      QStringLiteral("PKShareToolbarItem"),
        QStringLiteral("PKSidebarToolbarItem"),     QStringLiteral("PKSpinPopoverToolbarItem"),
        QStringLiteral("PKStereoToolbarItem"),      kToolbarTitleItem,
        QStringLiteral("PKViewToolbarItem"),        QStringLiteral("PKZoomToolbarItem"),
        kToolbarModelTypeItem,
        kToolbarFixedSpace,                         kToolbarFlexibleSpace,
        kToolbarSidebarSeparator,                   kToolbarInspectorSeparator,
    };
    // Keeps the title out of the allowed items under the same condition that takes it out of the
    // two sets.
    if (!kToolbarShowsTitleItem)
        allowed.removeAll(kToolbarTitleItem);
    return allowed;
}

QStringList TQWindowController::toolbarDefaultItemIdentifiers() const
{
    return toolbarItemIdentifiersForViewer(isViewerVisible());
}

QStringList TQWindowController::toolbarItemIdentifiersForViewer(bool viewer)
{
    // Some identifiers, such as those of the sidebar and inspector items, occur in both sets and
    // refer to the same action, which is reused after a swap. The flexible space appears twice in
    // each set and gets a new action for each place.
    if (viewer) {
        return toolbarWithoutTitle({
            QStringLiteral("PKSidebarToolbarItem"), kToolbarSidebarSeparator, QStringLiteral("PKReturnToolbarItem"),
            kToolbarFixedSpace, kToolbarTitleItem, kToolbarFlexibleSpace, QStringLiteral("PKZoomToolbarItem"),
            kToolbarModelTypeItem, QStringLiteral("PKSpinPopoverToolbarItem"), QStringLiteral("PKTrackingToolbarItem"),
            QStringLiteral("PKMeasureToolbarItem"), QStringLiteral("PKStereoToolbarItem"),
            QStringLiteral("PKFavouriteToolbarItem"), QStringLiteral("PKShareToolbarItem"),
            QStringLiteral("PKSearchToolbarItem"), kToolbarInspectorSeparator, kToolbarFlexibleSpace,
            QStringLiteral("PKInspectorToolbarItem"),
        });
    }
    return toolbarWithoutTitle({
        QStringLiteral("PKSidebarToolbarItem"), kToolbarSidebarSeparator, QStringLiteral("PKHistoryToolbarItem"),
        kToolbarFixedSpace, kToolbarTitleItem, kToolbarFlexibleSpace, QStringLiteral("PKViewToolbarItem"),
        QStringLiteral("PKFoldersToolbarItem"), QStringLiteral("PKFavouriteToolbarItem"),
        QStringLiteral("PKPlayToolbarItem"), QStringLiteral("PKSearchFieldToolbarItem"), kToolbarInspectorSeparator,
        kToolbarFlexibleSpace, QStringLiteral("PKInspectorToolbarItem"),
    });
}

// ---- Items ---------------------------------------------------------------------------------------

QAction *TQWindowController::toolbar_itemForItemIdentifier_willBeInsertedIntoToolbar(const QString &identifier,
                                                                                      bool)
{
    // Makes only separators and spaces, new on each call. Null for another identifier is no error:
    // it tells loadToolbarForViewer to look in the catalogue made by buildToolbarItems.
    if (!m_toolbar)
        return nullptr;
    QAction *item = nullptr;
    if (identifier == kToolbarInspectorSeparator || identifier == kToolbarSidebarSeparator) {
        item = new QAction(m_toolbar);
        item->setSeparator(true);
    } else if (identifier == kToolbarFlexibleSpace || identifier == kToolbarFixedSpace) {
        // A flexible space expands to push its neighbours apart, while a fixed one is exactly one
        // icon wide: with 24 pixel icons it takes 24 pixels.
        auto *space = new QWidget;
        const bool flexible = identifier == kToolbarFlexibleSpace;
        space->setSizePolicy(flexible ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Preferred);
        if (!flexible)
            space->setFixedWidth(m_toolbar->iconSize().width());
        auto *spaceItem = new QWidgetAction(m_toolbar);
        // The action takes ownership of the widget, so deleting the transient item removes its
        // space too.
        spaceItem->setDefaultWidget(space);
        item = spaceItem;
    } else {
        return nullptr;
    }
    item->setObjectName(identifier);
    // Without this mark loadToolbarForViewer would detach the item but never delete it, and each
    // swap would leave more unused children on the toolbar.
    item->setProperty(kToolbarTransientProperty, true);
    return item;
}

QAction *TQWindowController::toolbarItemWithIdentifier(const QString &identifier) const
{
    if (!m_toolbar)
        return nullptr;
    // Searches the toolbar's children rather than its visible actions, so an item of the set not
    // currently shown is found as well. Menu forms are children of items, so the direct-children
    // option keeps them out.
    const QList<QAction *> items = m_toolbar->findChildren<QAction *>(identifier, Qt::FindDirectChildrenOnly);
    for (QAction *item : items) {
        // A removed transient item remains a child until its deferred deletion runs, so it has to
        // be passed over here.
        if (!item->property(kToolbarTransientProperty).toBool())
            return item;
    }
    return nullptr;
}

void TQWindowController::loadToolbarForViewer(bool viewer)
{
    if (!m_toolbar)
        return;
    // Removing an action only detaches it from the toolbar. Catalogue items remain its children
    // and can be inserted again; transient ones are deleted once control returns to the event
    // loop.
    while (!m_toolbar->actions().isEmpty()) {
        QAction *item = m_toolbar->actions().first();
        m_toolbar->removeAction(item);
        if (item->property(kToolbarTransientProperty).toBool())
            item->deleteLater();
    }
    for (const QString &identifier : toolbarItemIdentifiersForViewer(viewer)) {
        QAction *item = toolbar_itemForItemIdentifier_willBeInsertedIntoToolbar(identifier, true);
        // An identifier without a catalogue entry is skipped. This happens to the search field
        // when the browser had no field at the time the items were built.
        if (!item)
            item = toolbarItemWithIdentifier(identifier);
        if (!item)
            continue;
        // The menu form has to exist before the user can click, since the items made by
        // makeToolbarItem send their command through it.
        toolbarWillAddItem(item);
        m_toolbar->addAction(item);
    }
    setNeedsMenuValidation();
}

void TQWindowController::toolbarWillAddItem(QAction *item)
{
    // Only the flexible space is turned away by name. Separators pass, and
    // updateMenuRepresentationForToolbarItem declines them itself.
    if (!item || item->objectName() == kToolbarFlexibleSpace)
        return;
    updateMenuRepresentationForToolbarItem(item);
    TQAppController::resizeIconForToolbarItem(item);
}

void TQWindowController::setupToolbarMenus()
{
    if (!m_toolbar)
        return;
    // Refreshes the forms of the items now in the toolbar; those of the other set are renewed when
    // loadToolbarForViewer inserts them.
    for (QAction *item : m_toolbar->actions())
        updateMenuRepresentationForToolbarItem(item);
}

// ---- Menu forms ----------------------------------------------------------------------------------

namespace {

// The menu of an item whose control is a pop-up button.
QMenu *toolbarItemPopUpMenu(QAction *item)
{
    // The result is null for a null item, a plain action, or a widget that is not itself a tool
    // button, such as the play control with its button inside a container.
    auto *widgetItem = qobject_cast<QWidgetAction *>(item);
    auto *button = widgetItem ? qobject_cast<QToolButton *>(widgetItem->defaultWidget()) : nullptr;
    return button ? button->menu() : nullptr;
}

} // namespace

void TQWindowController::updateMenuRepresentationForToolbarItem(QAction *item)
{
    QMenu *popUp = toolbarItemPopUpMenu(item);
    // An item needs a command or a pop-up menu to have a form. The rotate and share items have an
    // empty command and qualify through their menus alone.
    if (!item || item->isSeparator() || (actionOfMenuItem(item).isEmpty() && !popUp))
        return;
    // The old form goes first so that at most one child bears the form's name; otherwise the
    // lookup could return a stale one. Deleting null is harmless when no form exists yet.
    delete menuFormRepresentationOfToolbarItem(item);
    auto *form = new QAction(item->text(), item);
    form->setObjectName(QString::fromLatin1(kToolbarMenuFormName));
    form->setProperty("command", actionOfMenuItem(item));
    form->setShortcut(QKeySequence());
    const QVariantList segments = item->property(kToolbarSegmentsProperty).toList();
    if (popUp) {
        form->setIcon(item->icon());
        // The form borrows the button's own menu, so both show the same entries. QAction does not
        // take ownership of a menu, and deleting the form leaves the button's menu intact.
        form->setMenu(popUp);
    } else if (segments.isEmpty()) {
        form->setIcon(item->icon());
        connect(form, &QAction::triggered, this, [this, form] { performMenuItem(form); });
    } else {
        // A segmented control's form is a submenu of its segments.
        auto *submenu = new QMenu(item->text());
        // The submenu has no parent and the form does not own it, so its lifetime is tied to the
        // form here. Without this each rebuild would leak a menu.
        connect(form, &QObject::destroyed, submenu, &QObject::deleteLater);
        for (const QVariant &segment : segments) {
            // The parts are command, title and image name, in the order given to toolbarSegments.
            // For Back they are goBack, Back and back.
            const QStringList parts = segment.toStringList();
            QAction *entry = submenu->addAction(toolbarIconNamed(parts.value(2)), parts.value(1));
            entry->setProperty("command", parts.value(0));
            entry->setShortcut(QKeySequence());
            TQAppController::resizeIconForMenuItem(entry);
            connect(entry, &QAction::triggered, this, [this, entry] { performMenuItem(entry); });
        }
        form->setMenu(submenu);
        // The form has no image of its own, so it borrows that of its first segment: the
        // Back/Forward form shows the back image.
        if (!submenu->actions().isEmpty())
            form->setIcon(submenu->actions().first()->icon());
    }
    TQAppController::resizeIconForMenuItem(form);
    auto *widgetItem = qobject_cast<QWidgetAction *>(item);
    if (widgetItem && widgetItem->defaultWidget())
        TQAppController::resizeMenuIconsForPopUpButton(widgetItem->defaultWidget());
}

QAction *TQWindowController::menuFormRepresentationOfToolbarItem(const QAction *item) const
{
    return item ? item->findChild<QAction *>(QString::fromLatin1(kToolbarMenuFormName), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void TQWindowController::showToolbarContextMenu(const QPoint &position)
{
    // The forms stay owned by their toolbar items; this temporary menu only lists them and drops
    // them when it goes out of scope.
    QMenu menu;
    for (QAction *item : m_toolbar->actions()) {
        if (QAction *form = menuFormRepresentationOfToolbarItem(item)) {
            // Validated at each opening, so an entry's enabled state matches the moment the menu
            // is shown.
            form->setEnabled(validateMenuItem(form));
            menu.addAction(form);
        }
    }
    if (!menu.actions().isEmpty())
        menu.exec(m_toolbar->mapToGlobal(position));
}

// ---- The catalogue of items ----------------------------------------------------------------------

QAction *TQWindowController::makeToolbarItem(const QString &identifier, const QString &label, const QString &icon,
                                             const QString &action)
{
    // Being a child of the toolbar with the identifier as its name is what registers the item in
    // the catalogue; it is not visible until loadToolbarForViewer adds it.
    auto *item = new QAction(toolbarIconNamed(icon), label, m_toolbar);
    item->setObjectName(identifier);
    item->setToolTip(label);
    item->setProperty("command", action);
    connect(item, &QAction::triggered, this, [this, item] {
        // A click performs the command through the menu form, so the button and the context menu
        // take the same path. Before a form has been made, a click does nothing.
        if (QAction *form = menuFormRepresentationOfToolbarItem(item))
            performMenuItem(form);
    });
    return item;
}

QAction *TQWindowController::makeToolbarWidgetItem(const QString &identifier, const QString &label, QWidget *widget,
                                                   const QString &action)
{
    // Unlike makeToolbarItem, this connects no trigger: the embedded widget handles its own
    // clicks. The command stored here is used by the menu form.
    auto *item = new QWidgetAction(m_toolbar);
    item->setObjectName(identifier);
    item->setText(label);
    item->setToolTip(label);
    item->setProperty("command", action);
    // Hands the widget over: from here on the action owns it and deletes it along with itself.
    item->setDefaultWidget(widget);
    return item;
}

QWidget *TQWindowController::makeSegmentedControl(const QList<QPair<QString, QString>> &segments,
                                                  const std::function<void(int)> &clicked)
{
    auto *control = new QWidget(m_toolbar);
    auto *layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int segment = 0; segment < segments.size(); ++segment) {
        auto *button = new QToolButton(control);
        // updateToolbarControlStates finds the buttons by these names, segment0, segment1 and so
        // on, so the pattern must be the same in both places.
        button->setObjectName(QStringLiteral("segment%1").arg(segment));
        button->setIcon(toolbarIconNamed(segments[segment].second));
        button->setToolTip(segments[segment].first);
        button->setAutoRaise(true);
        // Each button holds its own copy of the callback and its index, so whatever the callback
        // captures has to outlive the control.
        connect(button, &QToolButton::clicked, control, [clicked, segment] { clicked(segment); });
        layout->addWidget(button);
    }
    return control;
}

QWidget *TQWindowController::makeMenuButton(const QString &icon, const QString &toolTip, QMenu *menu)
{
    auto *button = new QToolButton(m_toolbar);
    button->setIcon(toolbarIconNamed(icon));
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    // The menu opens at once on a press, so the button needs no click handler.
    button->setPopupMode(QToolButton::InstantPopup);
    // The button does not own the menu. toolbarItemPopUpMenu later reads it back from here to
    // build the menu form.
    button->setMenu(menu);
    return button;
}

namespace {

// Packs the lists into a variant so they can travel as a dynamic property;
// updateMenuRepresentationForToolbarItem unpacks them in the same order.
QVariantList toolbarSegments(const QList<QStringList> &segments)
{
    QVariantList list;
    for (const QStringList &segment : segments)
        list.append(QVariant(segment));
    return list;
}

} // namespace

// Builds the catalogue for both sets in one go, and must run before loadToolbarForViewer can find
// anything in it. The toolbar and the form's menus have to exist by then. Running it twice would
// leave two items under each name, of which the lookup returns only one.
void TQWindowController::buildToolbarItems()
{
    m_sidebarToolbarItem =
        makeToolbarItem(QStringLiteral("PKSidebarToolbarItem"), QStringLiteral("Sidebar"), QStringLiteral("sidebar"),
                        QStringLiteral("toggleSidebarWithMenu"));
    m_toggleSidebarToolbarItem = m_sidebarToolbarItem;

    QAction *history = makeToolbarWidgetItem(
        QStringLiteral("PKHistoryToolbarItem"), QStringLiteral("Back/Forward"),
        makeSegmentedControl({{QStringLiteral("Back"), QStringLiteral("back")},
                              {QStringLiteral("Forward"), QStringLiteral("forward")}},
                             [this](int segment) { navigationSegmentedControlClicked(segment); }),
        QStringLiteral("navigationSegmentedControlClicked"));
    // Clicks on the control pass an index, 0 for back and 1 for forward, whereas the context menu
    // sends the named commands listed here. The two orders have to agree.
    history->setProperty(kToolbarSegmentsProperty,
                         toolbarSegments({{QStringLiteral("goBack"), QStringLiteral("Back"), QStringLiteral("back")},
                                          {QStringLiteral("goForward"), QStringLiteral("Forward"),
                                           QStringLiteral("forward")}}));

    makeToolbarItem(QStringLiteral("PKReturnToolbarItem"), QStringLiteral("Library"), QStringLiteral("return"),
                    QStringLiteral("hideViewer"));

    auto *title = new QLabel(m_toolbar);
    title->setObjectName(QStringLiteral("titleField"));
    // Plain text keeps a title that contains angle brackets from being rendered as markup.
    title->setTextFormat(Qt::PlainText);
    title->setContentsMargins(12, 0, 12, 0);
    // Made without a command or a menu, so the title gets no entry in the context menu.
    auto *titleItem = new QWidgetAction(m_toolbar);
    titleItem->setObjectName(kToolbarTitleItem);
    titleItem->setDefaultWidget(title);
    m_titleToolbarItem = titleItem;

    QAction *view = makeToolbarWidgetItem(
        QStringLiteral("PKViewToolbarItem"), QStringLiteral("View"),
        makeSegmentedControl({{QStringLiteral("as Icons"), QStringLiteral("icons")},
                              {QStringLiteral("as List"), QStringLiteral("list")}},
                             [this](int segment) {
                                 // Segment 0 sends showBrowserIcons and segment 1 showBrowserList,
                                 // the same commands as the segments of the menu form below.
                                 performWindowCommand(segment == 0 ? QStringLiteral("showBrowserIcons")
                                                                   : QStringLiteral("showBrowserList"),
                                                      nullptr);
                             }),
        QStringLiteral("browserViewModeChanged"));
    view->setProperty(kToolbarSegmentsProperty,
                      toolbarSegments({{QStringLiteral("showBrowserIcons"), QStringLiteral("as Icons"),
                                        QStringLiteral("icons")},
                                       {QStringLiteral("showBrowserList"), QStringLiteral("as List"),
                                        QStringLiteral("list")}}));

    makeToolbarItem(QStringLiteral("PKFoldersToolbarItem"), QStringLiteral("Folders"), QStringLiteral("folders"),
                    QStringLiteral("toggleFolders"));
    makeToolbarItem(QStringLiteral("PKFavouriteToolbarItem"), QStringLiteral("Favourite"), QStringLiteral("favourite"),
                    QStringLiteral("toggleFavourite"));

    // The play button with the popover that sets the time per file.
    auto *play = new QWidget(m_toolbar);
    auto *playLayout = new QHBoxLayout(play);
    playLayout->setContentsMargins(0, 0, 0, 0);
    playLayout->setSpacing(2);
    auto *playButton = new QToolButton(play);
    playButton->setObjectName(QStringLiteral("playButton"));
    playButton->setIcon(toolbarIconNamed(QStringLiteral("play")));
    playButton->setToolTip(QStringLiteral("Play"));
    playButton->setAutoRaise(true);
    playLayout->addWidget(playButton);
    playLayout->addWidget(buildAnimationTimePopover());
    QAction *playItem = makeToolbarWidgetItem(QStringLiteral("PKPlayToolbarItem"), QStringLiteral("Play"), play,
                                              QStringLiteral("enterPresentationMode"));
    // A widget item shows no icon of its own, but the menu form copies the item's icon, so it is
    // set for that purpose.
    playItem->setIcon(playButton->icon());
    // The play button sits inside a container and cannot trigger the item by itself, so its click
    // is sent on through the form like that of a plain item.
    connect(playButton, &QToolButton::clicked, this, [this, playItem] {
        if (QAction *form = menuFormRepresentationOfToolbarItem(playItem))
            performMenuItem(form);
    });

    // The browser's search field, when the browser has made one.
    if (QLineEdit *field = m_browserController ? m_browserController->searchField() : nullptr)
        makeToolbarWidgetItem(QStringLiteral("PKSearchFieldToolbarItem"), QStringLiteral("Search"), field,
                              QStringLiteral("search"));

    QAction *zoom = makeToolbarWidgetItem(
        QStringLiteral("PKZoomToolbarItem"), QStringLiteral("Zoom"),
        makeSegmentedControl({{QStringLiteral("Zoom Out"), QStringLiteral("TQZoomOut")},
                              {QStringLiteral("Zoom In"), QStringLiteral("TQZoomIn")}},
                             [this](int segment) { zoomSegmentedControlClicked(segment); }),
        QStringLiteral("zoomSegmentedControlClicked"));
    zoom->setProperty(kToolbarSegmentsProperty,
                      toolbarSegments({{QStringLiteral("zoomOut"), QStringLiteral("Zoom Out"), QStringLiteral("TQZoomOut")},
                                       {QStringLiteral("zoomIn"), QStringLiteral("Zoom In"), QStringLiteral("TQZoomIn")}}));

    // The six model types: a segment's tag is its model type, one more than its index.
    QList<QPair<QString, QString>> modelSegments;
    // Both lists are filled from one table in one loop, so a button and the submenu entry at the
    // same position stand for the same model.
    QList<QStringList> modelForms;
    for (const ToolbarModelType &model : kToolbarModelTypes) {
        modelSegments.append({QString::fromLatin1(model.title), QString::fromLatin1(model.icon)});
        modelForms.append({QString::fromLatin1(model.command), QString::fromLatin1(model.title),
                           QString::fromLatin1(model.icon)});
    }
    QAction *modelType = makeToolbarWidgetItem(
        kToolbarModelTypeItem, QStringLiteral("Model"),
        makeSegmentedControl(modelSegments,
                             [this](int segment) {
                                 // The control belongs to the viewer set, and a click without a
                                 // visible viewer has no model to change.
                                 if (!isViewerVisible() || !m_viewerController)
                                     return;
                                 // The third button has index 2 and passes 3, the model type of
                                 // Polyhedral in the table.
                                 m_viewerController->modelTypeChangedBySegmentedButton(segment + 1);
                                 setNeedsMenuValidation();
                             }),
        QStringLiteral("modelTypeChangedBySegmentedButton"));
    modelType->setProperty(kToolbarSegmentsProperty, toolbarSegments(modelForms));

    QAction *spin = makeToolbarWidgetItem(
        QStringLiteral("PKSpinPopoverToolbarItem"), QStringLiteral("Rotate"),
        makeMenuButton(QStringLiteral("spin"), QStringLiteral("Rotate"), m_form->rotateMenu), QString());
    // Needed for the menu form, which takes its image from the item and not from the button inside
    // it.
    spin->setIcon(toolbarIconNamed(QStringLiteral("spin")));
    // Hand tracking: the application's toggle, showing the application's state.
    QAction *tracking = makeToolbarItem(QStringLiteral("PKTrackingToolbarItem"), QStringLiteral("Hand Tracking"),
                                        QStringLiteral("tracking"), QStringLiteral("toggleHandTrackingAction"));
    tracking->setCheckable(true);
    tracking->setChecked(isHandTrackingActive());
    // setChecked emits toggled but not triggered, so following the application's state does not
    // send the toggle command again.
    connect(this, &TQWindowController::isHandTrackingActiveChanged, tracking, &QAction::setChecked);

    QAction *measure = makeToolbarItem(QStringLiteral("PKMeasureToolbarItem"), QStringLiteral("Measure"),
                                       QStringLiteral("measure"), QStringLiteral("toggleMeasurementMode"));
    // A click flips the check mark by itself; updateToolbarControlStates then sets it to the
    // view's real measurement mode.
    measure->setCheckable(true);
    QAction *stereo = makeToolbarItem(QStringLiteral("PKStereoToolbarItem"), QStringLiteral("Stereo"),
                                      QStringLiteral("stereo"), QStringLiteral("toggleRedBlueStereo"));
    stereo->setCheckable(true);
    QAction *share = makeToolbarWidgetItem(
        QStringLiteral("PKShareToolbarItem"), QStringLiteral("Share"),
        makeMenuButton(QStringLiteral("share"), QStringLiteral("Share"), m_form->shareMenu), QString());
    share->setIcon(toolbarIconNamed(QStringLiteral("share")));
    makeToolbarItem(QStringLiteral("PKSearchToolbarItem"), QStringLiteral("Search"), QStringLiteral("search"),
                    QStringLiteral("search"));
    makeToolbarItem(QStringLiteral("PKInspectorToolbarItem"), QStringLiteral("Info"), QStringLiteral("inspector"),
                    QStringLiteral("toggleInspector"));

    // The custom policy replaces the toolbar's built-in context menu with a signal, which opens
    // the menu of forms instead.
    m_toolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toolbar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { showToolbarContextMenu(position); });
}

// ---- Control states ------------------------------------------------------------------------------

void TQWindowController::updateToolbarControlStates()
{
    if (!m_toolbar)
        return;
    // The lookup goes through the catalogue, so the model buttons are updated even while the
    // browser set is showing.
    if (auto *modelItem = qobject_cast<QWidgetAction *>(toolbarItemWithIdentifier(kToolbarModelTypeItem))) {
        const QWidget *control = modelItem->defaultWidget();
        for (int segment = 0; control && segment < int(std::size(kToolbarModelTypes)); ++segment) {
            auto *button = control->findChild<QToolButton *>(QStringLiteral("segment%1").arg(segment));
            // The menu item with the same command is the source of the state. For segment 0 that
            // is doBallAndStick, and its checked and enabled flags are copied to the button
            // segment0.
            const QAction *item = menuItemWithAction(QString::fromLatin1(kToolbarModelTypes[segment].command));
            if (!button || !item)
                continue;
            // Has to come before setChecked, which Qt ignores on a button that is not checkable.
            button->setCheckable(true);
            button->setChecked(item->isChecked());
            button->setEnabled(item->isEnabled());
        }
    }
    if (QAction *measure = toolbarItemWithIdentifier(QStringLiteral("PKMeasureToolbarItem")))
        measure->setChecked(graphView() && graphView()->measurementMode());
    if (QAction *stereo = toolbarItemWithIdentifier(QStringLiteral("PKStereoToolbarItem")))
        stereo->setChecked(TQPreferencesController::useRedBlueStereo());
}
