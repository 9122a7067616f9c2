/*
 * Applies a colour picked from preset buttons or from a shared colour dialog to a named property
 * of a target object. viewDidLoad finds the buttons by their tag and connects them; both routes
 * end in applyColor, which sets the property, posts a notification and closes the popover. The
 * dialog is one per process, so doCustomColor has to reconnect it to the popover that opened it
 * last.
 */
#include "library/TQColorPopoverController.h"

#include "library/TQPresetColorButton.h"
#include "platform/TQNotificationCenter.h"

#include <QAbstractButton>
#include <QColorDialog>

// The tag ties an entry to its button in the view, so tags must stay unique and match the
// interface.
const TQColorPopoverController::Preset TQColorPopoverController::presets[27] = {
    {1, "Red", 255, 0, 0},
    {2, "Orange", 255, 128, 0},
    {3, "Yellow", 255, 255, 0},
    {4, "Green", 0, 255, 0},
    {5, "Cyan", 0, 255, 255},
    {6, "Blue", 0, 0, 255},
    {7, "Magenta", 255, 0, 255},
    {8, "Pastel Red", 243, 151, 124},
    {9, "Pastel Orange", 251, 197, 142},
    {10, "Pastel Yellow", 255, 245, 159},
    {11, "Pastel Green", 135, 200, 158},
    {12, "Pastel Cyan", 116, 208, 244},
    {13, "Pastel Blue", 131, 149, 200},
    {14, "Pastel Magenta", 241, 156, 193},
    {15, "Dark Red", 128, 0, 0},
    {16, "Brown", 128, 64, 0},
    {17, "Light Brown", 192, 128, 64},
    {18, "Dark Green", 0, 98, 0},
    {19, "Dark Cyan", 0, 128, 128},
    {20, "Dark Blue", 0, 0, 128},
    {21, "Dark Magenta", 128, 0, 128},
    {22, "White", 255, 255, 255},
    {23, "Very-Light Grey", 221, 221, 221},
    {24, "Light Grey", 191, 191, 191},
    {25, "Medium Grey", 128, 128, 128},
    {26, "Dark Grey", 64, 64, 64},
    {27, "Black", 0, 0, 0},
};

namespace {

// Returns the first match. A button without the property reads as tag 0, so 0 cannot serve as a
// real tag.
QAbstractButton *colorPopoverButtonWithTag(QWidget *view, int tag)
{
    const QList<QAbstractButton *> buttons = view->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->property("tag").toInt() == tag)
            return button;
    }
    return nullptr;
}

} // namespace

TQColorPopoverController::TQColorPopoverController(QWidget *view, QObject *parent)
    : TQPopoverController(nullptr, parent)
{
    if (view)
        setView(view);
}

void TQColorPopoverController::viewDidLoad()
{
    TQPopoverController::viewDidLoad();
    for (const Preset &preset : presets) {
        QAbstractButton *button = colorPopoverButtonWithTag(view(), preset.tag);
        // A view may offer fewer presets than the table; entries without a button are skipped.
        if (!button)
            continue;
        if (auto *presetButton = qobject_cast<TQPresetColorButton *>(button))
            presetButton->setColor(QColor(preset.red, preset.green, preset.blue));
        button->setToolTip(QString::fromLatin1(preset.toolTip));
        connect(button, &QAbstractButton::clicked, this, [this, button] { colorChangedWithPreset(button); });
    }
    if (QAbstractButton *custom = colorPopoverButtonWithTag(view(), customColorTag)) {
        custom->setToolTip(QStringLiteral("Choose Colour..."));
        connect(custom, &QAbstractButton::clicked, this, [this] { doCustomColor(); });
    }
}

// Takes the colour from the button and not from the table. A sender of another class does nothing.
void TQColorPopoverController::colorChangedWithPreset(QAbstractButton *sender)
{
    if (auto *preset = qobject_cast<TQPresetColorButton *>(sender))
        applyColor(QColor(preset->color()));
}

QColorDialog *TQColorPopoverController::sharedColorPanel()
{
    // The guarded pointer turns null if the dialog is deleted, and the next call then makes a new
    // one.
    static QPointer<QColorDialog> panel;
    if (!panel) {
        panel = new QColorDialog();
        // Closing the dialog just hides it, so it can be shown again.
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        // Without OK and Cancel there is nothing to confirm; colours are applied as they change.
        panel->setOption(QColorDialog::NoButtons, true);
    }
    return panel;
}

void TQColorPopoverController::doCustomColor()
{
    QColorDialog *panel = sharedColorPanel();
    // The panel answers to this popover alone from now on.
    panel->disconnect(SIGNAL(currentColorChanged(QColor)));
    if (m_targetObject && !m_targetColorKey.isEmpty()) {
        // The dialog opens on the target's present colour. This happens before the connection
        // below, so presetting it does not count as a choice and does not close the popover.
        const QColor current = m_targetObject->property(m_targetColorKey.toUtf8().constData()).value<QColor>();
        if (current.isValid())
            panel->setCurrentColor(current);
    }
    connect(panel, &QColorDialog::currentColorChanged, this, [this] { applyCustomColor(); });
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void TQColorPopoverController::applyCustomColor()
{
    applyColor(sharedColorPanel()->currentColor());
}

// An absent or invalid colour changes nothing and leaves the popover open. Otherwise the property
// is set before the notification, so observers already read the new value from the target.
void TQColorPopoverController::applyColor(const std::optional<QColor> &color)
{
    if (!color || !color->isValid())
        return;
    const QColor rgb = color->toRgb();
    if (m_targetObject && !m_targetColorKey.isEmpty())
        m_targetObject->setProperty(m_targetColorKey.toUtf8().constData(), rgb);
    // Posted even without a target, in which case the object passed is null.
    TQNotificationCenter::defaultCenter().postNotification(QStringLiteral("ColorChangedInColorPopover"),
                                                           m_targetObject.data());
    close();
}
