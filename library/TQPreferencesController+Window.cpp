// The preferences window: its tabs, its controls bound to the settings, and the reset.
#include "library/TQPreferencesController.h"

#include "library/TQBrowserSiblingCheck.h"
#include "library/TQToolbarTabButton.h"
#include "library/TQWindowPlacement.h"
#include "platform/TQUserDefaults.h"

#include "ui_PreferencesWindow.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>

namespace {

const char *const kDefaultsKeyProperty = "userDefaultsKey";
const char *const kToolbarLabelProperty = "toolbarLabel";
// Has to match the name loadWindow builds from a tab's label: "General" plus "ToolbarItem".
// Renaming that label in the interface file would leave no tab selected on opening.
const QString kGeneralToolbarItem = QStringLiteral("GeneralToolbarItem");

// Gives an empty string for a control without the property, which callers take to mean that it is
// not bound to a setting.
QString defaultsKeyOf(const QObject *control)
{
    return control->property(kDefaultsKeyProperty).toString();
}

} // namespace

TQPreferencesController::TQPreferencesController() = default;

TQPreferencesController::~TQPreferencesController() = default;

void TQPreferencesController::init()
{
    // Drops a window already loaded, with all its controls; the next window() call builds a new
    // one.
    m_window.reset();
}

QMainWindow *TQPreferencesController::window()
{
    if (!m_window) {
        loadWindow();
        windowDidLoad();
        // Opened for the first time in the middle of the screen, and always
        // with its title bar on screen.
        TQWindowPlacement::centreWindowOnScreenOf(m_window.get(), nullptr);
        TQWindowPlacement::keepOnScreen(m_window.get());
    }
    // Done on every request and not just on loading, so the hand-over box follows a change in what
    // is installed while the window exists.
    updateFlagshipChoice();
    return m_window.get();
}

void TQPreferencesController::updateFlagshipChoice()
{
    auto *box = m_window->findChild<QCheckBox *>(QStringLiteral("openInVellorantideBox"));
    auto *note = m_window->findChild<QLabel *>(QStringLiteral("openInVellorantideNote"));
    if (!box)
        return;
    // With no sibling check set, the program counts as not installed.
    const bool installed = m_siblingCheck && m_siblingCheck->isFlagshipInstalled();
    // The box's toggled signal writes the setting. Unblocked, showing it off would store false and
    // lose the user's choice.
    const QSignalBlocker quiet(box);
    // Without the program there is no hand-over to choose: the box says so
    // without changing the stored choice.
    box->setEnabled(installed);
    // With true stored and the program absent, the box is off and disabled while true stays
    // stored; once the program is found, a later window() call shows it on again.
    box->setChecked(installed && boolForKey(defaultsKeyOf(box)));
    if (note)
        note->setVisible(!installed);
}

// The tab boxes of the interface file wait in a hidden holder; the toolbar
// gets one tab item per box, named "<Label>ToolbarItem".
void TQPreferencesController::loadWindow()
{
    m_window = std::make_unique<QMainWindow>();
    m_window->setObjectName(QStringLiteral("PreferencesWindow"));
    m_window->setCentralWidget(new QWidget(m_window.get()));
    QWidget *holder = new QWidget(m_window.get());
    holder->hide();
    m_contentBoxes = holder;
    // Only holds pointers to the widgets it creates. Those belong to the holder's object tree, so
    // they outlive this local object.
    Ui::PreferencesWindow form;
    form.setupUi(holder);

    QToolBar *toolbar = m_window->addToolBar(QStringLiteral("Preferences"));
    toolbar->setMovable(false);
    // An action group is exclusive by default, so checking one tab unchecks the others.
    auto *tabs = new QActionGroup(toolbar);
    for (QWidget *box : {form.generalBox, form.libraryBox, form.viewingBox}) {
        const QString label = box->property(kToolbarLabelProperty).toString();
        auto *item = new TQToolbarTabButton(label, toolbar);
        item->setObjectName(label + QStringLiteral("ToolbarItem"));
        item->setContentBox(box);
        item->setWindow(m_window.get());
        item->awakeFromNib();
        tabs->addAction(item);
        toolbar->addAction(item);
    }
    // The button is captured by value because form ends with this function. The window as context
    // ends the connection with the window, which this controller owns.
    QObject::connect(form.resetButton, &QPushButton::clicked, m_window.get(),
                     [this, button = form.resetButton] { requestResetPreferences(button); });
    // Comes last because it finds the controls by searching the finished window.
    bindControlsToDefaults();
}

QMessageBox *TQPreferencesController::resetSheet() const
{
    // Null once the sheet has closed and been deleted, as the guarded pointer clears itself.
    return m_resetSheet;
}

QList<TQToolbarTabButton *> TQPreferencesController::toolbarTabButtons() const
{
    QList<TQToolbarTabButton *> items;
    if (!m_window)
        return items;
    for (QToolBar *toolbar : m_window->findChildren<QToolBar *>()) {
        for (QAction *action : toolbar->actions()) {
            if (auto *item = qobject_cast<TQToolbarTabButton *>(action))
                items << item;
        }
    }
    return items;
}

void TQPreferencesController::windowDidLoad()
{
    for (TQToolbarTabButton *item : toolbarTabButtons()) {
        if (item->objectName() == kGeneralToolbarItem) {
            item->setChecked(true);
            item->showContent();
            return;
        }
    }
}

// Connects each check box and number field that names a settings key, so a change by the user is
// stored at once. The key is copied into each handler, and the control as context ends the
// connection when it is destroyed.
void TQPreferencesController::bindControlsToDefaults()
{
    for (QCheckBox *box : m_window->findChildren<QCheckBox *>()) {
        const QString key = defaultsKeyOf(box);
        if (key.isEmpty())
            continue;
        QObject::connect(box, &QCheckBox::toggled, box, [key](bool checked) { setBool_forKey(checked, key); });
    }
    for (QDoubleSpinBox *field : m_window->findChildren<QDoubleSpinBox *>()) {
        const QString key = defaultsKeyOf(field);
        if (key.isEmpty())
            continue;
        QObject::connect(field, &QDoubleSpinBox::valueChanged, field,
                         [key](double value) { TQUserDefaults::standardUserDefaults().setDouble(value, key); });
    }
    refreshControlsFromDefaults();
}

// Copies settings into controls, never back. Without the blockers, each setValue or setChecked
// that changes a control would store its value, turning factory values into stored ones. A field
// with two decimals would also replace a stored 0.123 by 0.12.
void TQPreferencesController::refreshControlsFromDefaults()
{
    for (QCheckBox *box : m_window->findChildren<QCheckBox *>()) {
        if (const QString key = defaultsKeyOf(box); !key.isEmpty()) {
            const QSignalBlocker quiet(box);
            box->setChecked(boolForKey(key));
        }
    }
    for (QDoubleSpinBox *field : m_window->findChildren<QDoubleSpinBox *>()) {
        if (const QString key = defaultsKeyOf(field); !key.isEmpty()) {
            const QSignalBlocker quiet(field);
            field->setValue(doubleForKey(key));
        }
    }
}

void TQPreferencesController::requestResetPreferences(QObject *)
{
    // Loads the window if needed, so the sheet has an owner to be modal to.
    QMainWindow *owner = window();
    auto *sheet = new QMessageBox(owner);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setIcon(QMessageBox::Warning);
    sheet->setText(QStringLiteral("Are you sure you want to reset your preferences?"));
    sheet->setInformativeText(
        QStringLiteral("This command will replace all of your preferences with the program's factory settings."));
    QPushButton *reset = sheet->addButton(QStringLiteral("Reset"), QMessageBox::AcceptRole);
    sheet->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    sheet->setDefaultButton(reset);
    sheet->setWindowModality(Qt::WindowModal);
    // Runs after open() has returned, when the user answers. Anything but the Reset button, such
    // as Cancel, leaves the settings untouched.
    QObject::connect(sheet, &QMessageBox::finished, owner, [this, sheet, reset] {
        if (sheet->clickedButton() != reset)
            return;
        // The application's revert: every stored key leaves the program's own
        // domain, so each reads its registered factory value again.
        TQUserDefaults::standardUserDefaults().revertToFactorySettings();
        // The controls do not watch the settings, so they are reloaded by hand. This sets the
        // hand-over box from its stored key like any other, so updateFlagshipChoice() has to
        // follow to turn it off where the program is absent.
        refreshControlsFromDefaults();
        updateFlagshipChoice();
    });
    m_resetSheet = sheet;
    sheet->open();
}
