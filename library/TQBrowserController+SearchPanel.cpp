// The browser pane: the search field, its cancel button and the options
// panel that drops down below the field while the user types.
#include "library/TQBrowserController.h"

#include "library/TQBrowserHost.h"
#include "library/TQSearchPanelCloseMonitor.h"
#include "library/TQSearchPanelRadioButton.h"

#include <QAction>
#include <QFrame>
#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Builds the search field with its cancel button and options panel, and keeps them in step with
// the search state. buildSearchControls must run first; until then the other methods find null
// pointers and do nothing. Three tables tie each radio button to a setter and a getter: a click
// runs the setter, and updateSearchPanel goes the other way, from getter to button. Buttons are
// recognised by an action name stored on them as a property. The handlers for typing and Return
// decide when the panel opens and closes.
constexpr int kSearchPanelMinimumWidth = 160;
constexpr int kSearchFieldWidth = 220;
constexpr char kSearchPanelActionProperty[] = "tqSearchAction";

// One row describes one button: a click runs apply, and the button is checked while field returns
// value. The setter must therefore store exactly that value, or the clicked button would lose its
// mark at the next updateSearchPanel.
struct SearchPanelOption {
    const char *action;
    const char *title;
    void (TQBrowserController::*apply)();
    int (TQBrowserController::*field)() const;
    int value;
};

// The row order is only the order on screen, which is why "Automatic" stands first with the value
// 7. Action names must be unique across all three tables, since the lookup takes the first match.
const SearchPanelOption kSearchPanelTypeOptions[] = {
    {"setSearchTypeSearchByAuto", "Automatic", &TQBrowserController::setSearchTypeSearchByAuto,
     &TQBrowserController::searchType, 7},
    {"setSearchTypeSearchByName", "Name", &TQBrowserController::setSearchTypeSearchByName,
     &TQBrowserController::searchType, 1},
    {"setSearchTypeSearchByNotes", "Notes", &TQBrowserController::setSearchTypeSearchByNotes,
     &TQBrowserController::searchType, 2},
    {"setSearchTypeSearchByKeywords", "Keywords", &TQBrowserController::setSearchTypeSearchByKeywords,
     &TQBrowserController::searchType, 3},
    {"setSearchTypeSearchByFormulaContainsElements", "Contains Elements",
     &TQBrowserController::setSearchTypeSearchByFormulaContainsElements, &TQBrowserController::searchType, 4},
    {"setSearchTypeSearchByFormulaMatchesElements", "Matches Elements",
     &TQBrowserController::setSearchTypeSearchByFormulaMatchesElements, &TQBrowserController::searchType, 5},
    {"setSearchTypeSearchByFormula", "Chemical Formula", &TQBrowserController::setSearchTypeSearchByFormula,
     &TQBrowserController::searchType, 6},
};

// The title "Current Folder" is a starting text; updateSearchPanel puts the folder's name there
// when the host has one.
const SearchPanelOption kSearchPanelLocationOptions[] = {
    {"setSearchLocationAll", "All Folders", &TQBrowserController::setSearchLocationAll,
     &TQBrowserController::searchLocation, 1},
    {"setSearchLocationUserFiles", "User Files", &TQBrowserController::setSearchLocationUserFiles,
     &TQBrowserController::searchLocation, 2},
    {"setSearchLocationReference", "Reference", &TQBrowserController::setSearchLocationReference,
     &TQBrowserController::searchLocation, 3},
    {"setSearchLocationCurrent", "Current Folder", &TQBrowserController::setSearchLocationCurrent,
     &TQBrowserController::searchLocation, 4},
};

const SearchPanelOption kSearchPanelStructureOptions[] = {
    {"setSearchStructureTypeAny", "Crystals and Molecules", &TQBrowserController::setSearchStructureTypeAny,
     &TQBrowserController::searchStructureType, 1},
    {"setSearchStructureTypeCrystal", "Crystals", &TQBrowserController::setSearchStructureTypeCrystal,
     &TQBrowserController::searchStructureType, 2},
    {"setSearchStructureTypeMolecule", "Molecules", &TQBrowserController::setSearchStructureTypeMolecule,
     &TQBrowserController::searchStructureType, 3},
};

// The array's length is deduced, so a row added to a table becomes a button without any count to
// adjust.
template <std::size_t N>
void searchPanelAddGroup(TQBrowserController *browser, QVBoxLayout *layout, const QString &heading,
                         const SearchPanelOption (&options)[N])
{
    // Created without a parent: the layout already belongs to the container, so addWidget makes
    // the container its owner. The group widget below is taken over the same way.
    auto *label = new QLabel(heading);
    label->setEnabled(false);
    layout->addWidget(label);
    // The buttons of one group are siblings, so they exclude each other.
    auto *group = new QWidget;
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(0);
    for (const SearchPanelOption &option : options) {
        auto *button = new TQSearchPanelRadioButton(group);
        button->setText(QString::fromLatin1(option.title));
        button->setProperty(kSearchPanelActionProperty, QString::fromLatin1(option.action));
        // clicked comes from the user's click and not from setChecked. Connected to toggled
        // instead, updateSearchPanel would set off the setters, which in turn run the search and
        // update the panel again.
        QObject::connect(button, &QAbstractButton::clicked, browser, option.apply);
        groupLayout->addWidget(button);
    }
    layout->addWidget(group);
}

// The pointer leads into a constant table and stays valid for the whole run of the program. An
// unknown or empty name gives null.
const SearchPanelOption *searchPanelOptionForAction(const QString &action)
{
    const std::pair<const SearchPanelOption *, const SearchPanelOption *> tables[] = {
        {std::begin(kSearchPanelTypeOptions), std::end(kSearchPanelTypeOptions)},
        {std::begin(kSearchPanelLocationOptions), std::end(kSearchPanelLocationOptions)},
        {std::begin(kSearchPanelStructureOptions), std::end(kSearchPanelStructureOptions)},
    };
    for (const auto &[first, last] : tables) {
        const auto found = std::find_if(first, last, [&action](const SearchPanelOption &option) {
            return action == QLatin1String(option.action);
        });
        if (found != last)
            return found;
    }
    return nullptr;
}

} // namespace

// Creates the controls and leaves the panel hidden and without a parent; showSearchPanel gives it
// one once the field's window is known.
void TQBrowserController::buildSearchControls()
{
    auto *field = new QLineEdit();
    field->setObjectName(QStringLiteral("searchField"));
    field->setFixedWidth(kSearchFieldWidth);
    m_searchField = field;
    // The lambda passes the member itself, which is what controlTextDidChange compares its sender
    // with.
    connect(field, &QLineEdit::textEdited, this, [this] { controlTextDidChange(m_searchField); });
    connect(field, &QLineEdit::returnPressed, this, [this] { search(m_searchField); });
    // The field's own cancel button: it ends the search before the text goes.
    m_searchCancelButton = field->addAction(QApplication::style()->standardIcon(QStyle::SP_LineEditClearButton),
                                            QLineEdit::TrailingPosition);
    m_searchCancelButton->setObjectName(QStringLiteral("searchCancelButton"));
    m_searchCancelButton->setVisible(false);
    connect(m_searchCancelButton, &QAction::triggered, this, [this] { cancelSearch(m_searchCancelButton); });

    // The panel floats over the field's window rather than being a window of
    // its own, so no window system can give it the keys: typing goes on in
    // the field.
    auto *panel = new QFrame();
    panel->setObjectName(QStringLiteral("searchPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->setFocusPolicy(Qt::NoFocus);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *container = new QWidget(panel);
    container->setObjectName(QStringLiteral("searchPanelContainerView"));
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    searchPanelAddGroup(this, layout, QStringLiteral("Search For"), kSearchPanelTypeOptions);
    searchPanelAddGroup(this, layout, QStringLiteral("Search In"), kSearchPanelLocationOptions);
    searchPanelAddGroup(this, layout, QStringLiteral("Show"), kSearchPanelStructureOptions);
    panelLayout->addWidget(container);
    // Comes after all groups are in, because the size is taken from the finished layout.
    // showSearchPanel later changes the width but keeps this height.
    panel->adjustSize();
    m_searchPanel = panel;
    m_searchPanelContainerView = container;
    m_searchPanelCloseMonitor = std::make_unique<TQSearchPanelCloseMonitor>(panel);
}

// Nothing here follows the field by itself, so this must be called after each change of text:
// runSearch does it for typed text, cancelSearch after clearing the field.
void TQBrowserController::updateCancelButton()
{
    if (m_searchCancelButton)
        m_searchCancelButton->setVisible(m_searchField && !m_searchField->text().isEmpty());
}

void TQBrowserController::showSearchPanel()
{
    if (!m_searchPanel || !m_searchField)
        return;
    // Done before the panel appears, so it opens with the right buttons checked and the present
    // folder's name.
    updateSearchPanel();
    QWidget *window = m_searchField->window();
    // Covers the first opening, when there is no parent yet, and a field that has moved to another
    // window. setParent hides a widget, so show() has to come after it.
    if (m_searchPanel->parentWidget() != window)
        m_searchPanel->setParent(window);
    // The way through global coordinates works however deeply the field is nested. A field 24 high
    // at (300, 8) in its window puts the panel at (300, 32), right below it.
    const QPoint bottomLeft = m_searchField->mapToGlobal(QPoint(0, m_searchField->height()));
    m_searchPanel->move(window->mapFromGlobal(bottomLeft));
    // A field 220 wide gives a panel of 220; the minimum of 160 counts only for a narrower field.
    m_searchPanel->resize(std::max(kSearchPanelMinimumWidth, m_searchField->width()), m_searchPanel->height());
    m_searchPanel->show();
    // Widgets added to the window after the panel would otherwise lie over it.
    m_searchPanel->raise();
    m_searchPanel->update();
}

// The panel is hidden, not destroyed, and is used again next time. Repeated calls do no harm, and
// they happen: Return in an empty field closes it through cancelSearch and once more in search.
void TQBrowserController::closeSearchPanel()
{
    if (m_searchPanel && m_searchPanel->isVisible())
        m_searchPanel->hide();
}

void TQBrowserController::updateSearchPanel()
{
    if (!m_searchPanelContainerView)
        return;
    // findChildren searches all levels, which is needed because the buttons sit inside the group
    // widgets and not directly in the container.
    const QList<QAbstractButton *> buttons = m_searchPanelContainerView->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        const QString action = button->property(kSearchPanelActionProperty).toString();
        const SearchPanelOption *option = searchPanelOptionForAction(action);
        if (!option)
            continue;
        // Radio buttons of a group refuse to clear themselves while exclusive.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        // Each button is set from the state alone: with searchType() at 7, "Automatic" is checked
        // and the six other types are cleared, whatever was marked before.
        button->setChecked((this->*option->field)() == option->value);
        button->setAutoExclusive(exclusive);
        // The name is fetched on each update because the host's folder can change between two
        // openings. Without a host or a name the fixed title returns.
        if (action == QLatin1String("setSearchLocationCurrent")) {
            const TQBrowserHost *host = windowController();
            const std::optional<QString> folder = host ? host->currentFolderName() : std::nullopt;
            button->setText(folder.value_or(QStringLiteral("Current Folder")));
        }
    }
}

// Looks up by action name and not by title, since the title of the current-folder button changes.
// Gives null before the panel is built or for an unknown name.
QAbstractButton *TQBrowserController::searchPanelButtonForAction(const QString &action) const
{
    if (!m_searchPanelContainerView)
        return nullptr;
    const QList<QAbstractButton *> buttons = m_searchPanelContainerView->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->property(kSearchPanelActionProperty).toString() == action)
            return button;
    }
    return nullptr;
}
