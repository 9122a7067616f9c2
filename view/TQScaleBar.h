#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>

// The scale bar's settings: colour, caption font, dock, guide length,
// thickness, inset and the shadow and outline flags, read from the user
// defaults (or their factory values). Lengths are in points.
class TQScaleBar
{
public:
    // Settings keys.
    static const QString scaleBarDockChoiceKey; // "ScalebarDockChoice"
    static const QString scaleBarFontSizeKey; // "ScalebarFontSize"
    static const QString scaleBarGuideLengthKey; // "ScaleBarGuideLength"
    static const QString scaleBarThicknessKey; // "ScaleBarThickness"
    static const QString scaleBarInsetAmountKey; // "ScaleBarInsetAmount"

    // Root initialiser: zero, NO, no colour, the default font.
    TQScaleBar() = default;

    // "ScalebarColor" (white, alpha 0.95, archived), "ScalebarDockChoice" 8,
    // "ScalebarFontSize" 14, "ScalebarFontName" (the system font's family),
    // "ScaleBarGuideLength" 150, "ScaleBarThickness" 10,
    // "ScaleBarInsetAmount" 20, "ScaleBarUsesShadow" and
    // "ScaleBarUsesOutline" YES.
    static QVariantMap factoryDefaults();

    // The user defaults, not selected.
    void init();
    // The same values as the given settings.
    void initWithScaleBar(const TQScaleBar &other);
    static std::shared_ptr<TQScaleBar> create();
    std::shared_ptr<TQScaleBar> copyWithZone() const;

    void loadDefaults();
    void loadFactoryDefaults();
    // From the user defaults with YES, from the factory values with NO. The
    // caption font is always the system font at "ScalebarFontSize"; a colour
    // that cannot be read leaves the colour as it was.
    void loadSettingsFromDefaults(bool fromUserDefaults);

    QString description() const;

    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }
    bool useShadow() const { return m_useShadow; }
    void setUseShadow(bool on) { m_useShadow = on; }
    bool useOutline() const { return m_useOutline; }
    void setUseOutline(bool on) { m_useOutline = on; }
    int32_t dockChoice() const { return m_dockChoice; }
    void setDockChoice(int32_t dock) { m_dockChoice = dock; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    double guideLength() const { return m_guideLength; }
    void setGuideLength(double length) { m_guideLength = length; }
    double thickness() const { return m_thickness; }
    void setThickness(double thickness) { m_thickness = thickness; }
    double insetAmount() const { return m_insetAmount; }
    void setInsetAmount(double inset) { m_insetAmount = inset; }

private:
    bool m_isSelected = false;
    bool m_useShadow = false;
    bool m_useOutline = false;
    int32_t m_dockChoice = 0;
    QColor m_color;
    QFont m_font;
    double m_guideLength = 0.0;
    double m_thickness = 0.0;
    double m_insetAmount = 0.0;
};
