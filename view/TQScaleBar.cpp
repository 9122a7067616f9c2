/*
 * Fills and copies the scale bar's settings. Both loading paths meet in loadSettingsFromDefaults,
 * which reads the same keys either from the user defaults or from the map built by
 * factoryDefaults, so the two sources need the same value formats. A default-constructed object
 * holds only zeros and empty values until init or one of the loaders runs, which is why create
 * calls init before handing the object out.
 */
#include "view/TQScaleBar.h"

#include "foundation/RecordConversions.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "foundation/TQFonts.h"
#include "platform/TQUserDefaults.h"

const QString TQScaleBar::scaleBarDockChoiceKey = QStringLiteral("ScalebarDockChoice");
const QString TQScaleBar::scaleBarFontSizeKey = QStringLiteral("ScalebarFontSize");
const QString TQScaleBar::scaleBarGuideLengthKey = QStringLiteral("ScaleBarGuideLength");
const QString TQScaleBar::scaleBarThicknessKey = QStringLiteral("ScaleBarThickness");
const QString TQScaleBar::scaleBarInsetAmountKey = QStringLiteral("ScaleBarInsetAmount");

namespace {

const QString kScaleBarColorKey = QStringLiteral("ScalebarColor");
const QString kScaleBarFontNameKey = QStringLiteral("ScalebarFontName");
const QString kScaleBarUsesShadowKey = QStringLiteral("ScaleBarUsesShadow");
const QString kScaleBarUsesOutlineKey = QStringLiteral("ScaleBarUsesOutline");

constexpr double kScaleBarFactoryFontSize = 14.0;

} // namespace

QVariantMap TQScaleBar::factoryDefaults()
{
    // The colour is stored archived because the loader accepts only a byte array for it; the other
    // values are plain numbers, strings and flags.
    return {
        {kScaleBarColorKey, TQCalibratedRGBColor::archivedDataWithColorRec(ColorRec(1.0, 1.0, 1.0, 0.95))},
        {scaleBarDockChoiceKey, 8},
        {scaleBarFontSizeKey, kScaleBarFactoryFontSize},
        {kScaleBarFontNameKey, TQFonts::systemFontOfSize(kScaleBarFactoryFontSize).family()},
        {scaleBarGuideLengthKey, 150.0},
        {scaleBarThicknessKey, 10.0},
        {scaleBarInsetAmountKey, 20.0},
        {kScaleBarUsesShadowKey, true},
        {kScaleBarUsesOutlineKey, true},
    };
}

void TQScaleBar::init()
{
    loadDefaults();
    // Loading does not touch the selection, so it is cleared separately here.
    m_isSelected = false;
}

// Plain assignment copies every member, the selection flag included.
void TQScaleBar::initWithScaleBar(const TQScaleBar &other)
{
    *this = other;
}

std::shared_ptr<TQScaleBar> TQScaleBar::create()
{
    auto scaleBar = std::make_shared<TQScaleBar>();
    scaleBar->init();
    return scaleBar;
}

std::shared_ptr<TQScaleBar> TQScaleBar::copyWithZone() const
{
    // No init is needed, since the assignment overwrites all members. The copy can then be changed
    // without affecting this object.
    auto copy = std::make_shared<TQScaleBar>();
    copy->initWithScaleBar(*this);
    return copy;
}

void TQScaleBar::loadDefaults()
{
    loadSettingsFromDefaults(true);
}

void TQScaleBar::loadFactoryDefaults()
{
    loadSettingsFromDefaults(false);
}

void TQScaleBar::loadSettingsFromDefaults(bool fromUserDefaults)
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    // The factory map is built only when it will be read; otherwise it stays empty.
    const QVariantMap factory = fromUserDefaults ? QVariantMap() : factoryDefaults();
    // One lookup for both sources, so the code below need not know which is in use. A QVariant
    // that holds nothing convertible reads as 0 or false.
    const auto value = [&](const QString &key) {
        return fromUserDefaults ? defaults.objectForKey(key) : factory.value(key);
    };
    const double size = value(scaleBarFontSizeKey).toDouble();
    m_dockChoice = int32_t(value(scaleBarDockChoiceKey).toLongLong());
    m_guideLength = value(scaleBarGuideLengthKey).toDouble();
    m_thickness = value(scaleBarThicknessKey).toDouble();
    m_insetAmount = value(scaleBarInsetAmountKey).toDouble();
    m_useShadow = value(kScaleBarUsesShadowKey).toBool();
    m_useOutline = value(kScaleBarUsesOutlineKey).toBool();
    const QVariant archivedColor = value(kScaleBarColorKey);
    // The colour changes only when the value is a byte array and it decodes. On either failure
    // m_color keeps what it had, which is an invalid QColor on a fresh object.
    if (archivedColor.typeId() == QMetaType::QByteArray) {
        if (const std::optional<ColorRec> color =
                TQCalibratedRGBColor::colorRecFromArchivedData(archivedColor.toByteArray()))
            m_color = colorFromColorRec(*color).toRgb();
    }
    // The family is looked up from the system font at the loaded size, so of the font settings
    // only the size has an effect here.
    m_font = TQFonts::fontWithName_size_default(TQFonts::systemFontOfSize(size).family(), size, std::nullopt);
}

// A readable dump with one setting per line; the selection flag is not part of it. The font size
// prints as -1 when the font was given a pixel size, as QFont then has no point size.
QString TQScaleBar::description() const
{
    QString text = QStringLiteral("TQScaleBar settings\n");
    text += QString::asprintf("font: %s - %.1f\n", qPrintable(m_font.family()), m_font.pointSizeF());
    text += QString::asprintf("dockChoice: %d\n", int(m_dockChoice));
    text += QString::asprintf("color: %.3f, %.3f, %.3f, %.3f\n", m_color.redF(), m_color.greenF(), m_color.blueF(),
                              m_color.alphaF());
    text += QString::asprintf("guideLength: %.3f\n", m_guideLength);
    text += QString::asprintf("thickness: %.3f\n", m_thickness);
    text += QString::asprintf("insetAmount: %.3f\n", m_insetAmount);
    text += QString::asprintf("useShadow: %d\n", int(m_useShadow));
    text += QString::asprintf("useOutline: %d\n", int(m_useOutline));
    return text;
}
