#pragma once

#include "library/TQPopoverController.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <optional>

class QAbstractButton;
class QColorDialog;

// The colour popover: 27 preset colour buttons and one for a custom colour
// (the buttons of its view, found by their "tag" property, 1 to 28). The
// colour chosen is set on the target object's property named by
// `targetColorKey`, "ColorChangedInColorPopover" is posted with the target,
// and the popover closes.
class TQColorPopoverController : public TQPopoverController
{
    Q_OBJECT

public:
    struct Preset {
        int tag;
        const char *toolTip;
        int red, green, blue;
    };
    static const Preset presets[27];
    static constexpr int customColorTag = 28;

    explicit TQColorPopoverController(QWidget *view = nullptr, QObject *parent = nullptr);

    QObject *targetObject() const { return m_targetObject; }
    void setTargetObject(QObject *object) { m_targetObject = object; }
    QString targetColorKey() const { return m_targetColorKey; }
    void setTargetColorKey(const QString &key) { m_targetColorKey = key; }

    void viewDidLoad() override;
    void colorChangedWithPreset(QAbstractButton *sender);
    void doCustomColor();
    void applyCustomColor();
    void applyColor(const std::optional<QColor> &color);

    // The colour dialog the custom colour is chosen in (one for the program).
    static QColorDialog *sharedColorPanel();

private:
    QPointer<QObject> m_targetObject;
    QString m_targetColorKey;
};
