/*
 * Fills the axes triad's settings from the user defaults, another triad or an archive, writes them
 * back out, and works out what drawing needs, such as a corner direction and an axis colour.
 * Colours are kept as records and become QColor only in the accessors that trade in it. The
 * material is held as a shared object but is copied and archived as a record, from which a new
 * object is built. A triad that was only constructed has its flags off and its numbers at zero
 * until one of the init methods runs.
 */
#include "model/TQCrystalAxes.h"

#include "foundation/RecordCoding.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQReflectivity.h"
#include "model/TQModelGraphics.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQUserDefaults.h"

const QString TQCrystalAxes::showAxesConesKey = QStringLiteral("ShowAxesCones");
const QString TQCrystalAxes::showAxesLabelsKey = QStringLiteral("ShowAxesLabels");
const QString TQCrystalAxes::fitAxesSnuglyKey = QStringLiteral("FitAxesSnugly");
const QString TQCrystalAxes::axesInsetAmountKey = QStringLiteral("AxesInsetAmount");
const QString TQCrystalAxes::axesShaftLengthFactorKey = QStringLiteral("AxesShaftLengthFactor");
const QString TQCrystalAxes::axesWidthFactorKey = QStringLiteral("AxesWidthFactor");
const QString TQCrystalAxes::axesFontNameKey = QStringLiteral("AxesFontName");
const QString TQCrystalAxes::axesFontSizeKey = QStringLiteral("AxesFontSize");
const QString TQCrystalAxes::axialVectorTypeKey = QStringLiteral("AxialVectorType");
const QString TQCrystalAxes::axesReflectivityKey = QStringLiteral("AxesReflectivity");
const QString TQCrystalAxes::axialVectorPositionKey = QStringLiteral("AxialVectorPosition");

namespace {

const QString kShowAxesKey = QStringLiteral("ShowAxes");
const QString kXColorKey = QStringLiteral("AxialVectorXColor");
const QString kYColorKey = QStringLiteral("AxialVectorYColor");
const QString kZColorKey = QStringLiteral("AxialVectorZColor");

// Loading, copying, decoding and setReflectivityRec() all come through here, so each gives the
// triad a material object of its own.
std::shared_ptr<TQReflectivity> materialWithRecord(ReflectivityRec record)
{
    return TQReflectivity::createWithReflectivityRec(record);
}

} // namespace

void TQCrystalAxes::init()
{
    loadDefaults();
    // Has to follow loadDefaults(), which writes the stored inset to this same field; with the two
    // swapped, a stored inset of 10 would survive.
    m_insetAmount = 0.0;
}

std::shared_ptr<TQCrystalAxes> TQCrystalAxes::create()
{
    auto axes = std::make_shared<TQCrystalAxes>();
    axes->init();
    return axes;
}

// Overwrites every setting, so running it on a triad in use drops its changes. Called directly, it
// keeps the stored inset that init() discards.
void TQCrystalAxes::loadDefaults()
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    m_show = defaults.boolForKey(kShowAxesKey);
    m_showCones = defaults.boolForKey(showAxesConesKey);
    m_showLabels = defaults.boolForKey(showAxesLabelsKey);
    m_fitSnugly = defaults.boolForKey(fitAxesSnuglyKey);
    m_insetAmount = defaults.doubleForKey(axesInsetAmountKey);
    m_shaftLengthFactor = defaults.doubleForKey(axesShaftLengthFactorKey);
    m_widthFactor = defaults.doubleForKey(axesWidthFactorKey);
    setFontName(defaults.stringForKey(axesFontNameKey));
    m_fontSize = defaults.doubleForKey(axesFontSizeKey);
    m_type = int(defaults.integerForKey(axialVectorTypeKey));
    // Kept as read: a number outside 1 to 4 reaches the default case of offsetPosition() and
    // places the triad at the centre.
    m_position = int(defaults.integerForKey(axialVectorPositionKey));
    // The records are kept as read: a pass through the colour object would
    // round the components to its 16-bit channels.
    setXColorRec(colorRecFromDefaults(defaults, kXColorKey));
    setYColorRec(colorRecFromDefaults(defaults, kYColorKey));
    setZColorRec(colorRecFromDefaults(defaults, kZColorKey));
    setReflectivity(materialWithRecord(reflectivityRecFromDictionary(defaults, axesReflectivityKey)));
}

ReflectivityRec TQCrystalAxes::defaultReflectivityRec()
{
    return reflectivityRecFromDictionary(TQUserDefaults::standardUserDefaults(), axesReflectivityKey);
}

void TQCrystalAxes::initWithCrystalAxes(const TQCrystalAxes &axes)
{
    m_show = axes.m_show;
    m_showCones = axes.m_showCones;
    m_showLabels = axes.m_showLabels;
    m_fitSnugly = axes.m_fitSnugly;
    m_type = axes.m_type;
    m_position = axes.m_position;
    m_insetAmount = axes.m_insetAmount;
    m_shaftLengthFactor = axes.m_shaftLengthFactor;
    m_widthFactor = axes.m_widthFactor;
    setFontName(axes.fontName());
    m_fontSize = axes.m_fontSize;
    setXColorRec(axes.xColorRec());
    setYColorRec(axes.yColorRec());
    setZColorRec(axes.zColorRec());
    // The record is copied, not the pointer, so a later change to one triad's material object
    // leaves the other alone. A source without a material hands over the zero record, and the copy
    // then holds a material made from zeros instead of none.
    setReflectivity(materialWithRecord(axes.reflectivityRec()));
}

std::shared_ptr<TQCrystalAxes> TQCrystalAxes::copyWithZone() const
{
    // Starts from the bare constructor, not create(), so the user defaults are not read for values
    // that would be replaced at once.
    auto copy = std::make_shared<TQCrystalAxes>();
    copy->initWithCrystalAxes(*this);
    return copy;
}

// The snug-fit flag is the one setting not written. The key strings are shared with
// initWithCoder(), so a key changed here must change there too, and archives already written would
// still carry the old one.
void TQCrystalAxes::encodeWithCoder(TQKeyedArchiver &coder) const
{
    coder.encodeBool(m_show, QStringLiteral("show"));
    coder.encodeBool(m_showCones, QStringLiteral("showCones"));
    coder.encodeBool(m_showLabels, QStringLiteral("showLabels"));
    coder.encodeDouble(m_insetAmount, QStringLiteral("insetAmount"));
    coder.encodeDouble(m_shaftLengthFactor, QStringLiteral("shaftLengthFactor"));
    coder.encodeDouble(m_widthFactor, QStringLiteral("widthFactor"));
    const QString font = fontName();
    // A null name writes no "fontName" entry, while an empty but non-null name is written.
    if (!font.isNull())
        coder.encodeString(font, QStringLiteral("fontName"));
    coder.encodeDouble(m_fontSize, QStringLiteral("fontSize"));
    coder.encodeInt32(m_type, QStringLiteral("type"));
    coder.encodeInt32(m_position, QStringLiteral("position"));
    encodeColorRec(coder, QStringLiteral("xColorRec"), xColorRec());
    encodeColorRec(coder, QStringLiteral("yColorRec"), yColorRec());
    encodeColorRec(coder, QStringLiteral("zColorRec"), zColorRec());
    encodeReflectivityRec(coder, QStringLiteral("reflectivityRec"), reflectivityRec());
}

void TQCrystalAxes::initWithCoder(TQKeyedUnarchiver &coder)
{
    m_show = coder.decodeBoolForKey(QStringLiteral("show"));
    m_showCones = coder.decodeBoolForKey(QStringLiteral("showCones"));
    m_showLabels = coder.decodeBoolForKey(QStringLiteral("showLabels"));
    m_insetAmount = coder.decodeDoubleForKey(QStringLiteral("insetAmount"));
    m_shaftLengthFactor = coder.decodeDoubleForKey(QStringLiteral("shaftLengthFactor"));
    m_widthFactor = coder.decodeDoubleForKey(QStringLiteral("widthFactor"));
    setFontName(coder.decodeStringForKey(QStringLiteral("fontName")));
    m_fontSize = coder.decodeDoubleForKey(QStringLiteral("fontSize"));
    m_type = coder.decodeInt32ForKey(QStringLiteral("type"));
    m_position = coder.decodeInt32ForKey(QStringLiteral("position"));
    setXColorRec(decodeColorRec(coder, QStringLiteral("xColorRec")));
    setYColorRec(decodeColorRec(coder, QStringLiteral("yColorRec")));
    setZColorRec(decodeColorRec(coder, QStringLiteral("zColorRec")));
    setReflectivity(materialWithRecord(decodeReflectivityRec(coder, QStringLiteral("reflectivityRec"))));
    // The archive does not hold this flag, so without the reset a reused object would keep the
    // value it had before decoding.
    m_fitSnugly = false;
}

QVariantMap TQCrystalAxes::factoryDefaults()
{
    QVariantMap defaults{
        {kShowAxesKey, true},
        {showAxesConesKey, true},
        {showAxesLabelsKey, true},
        {fitAxesSnuglyKey, false},
        {axesInsetAmountKey, 0.0},
        {axesShaftLengthFactorKey, 1.0},
        {axesWidthFactorKey, 1.0},
        {axesFontNameKey, QStringLiteral("Verdana")},
        {axesFontSizeKey, 14.0},
        {axialVectorTypeKey, 1},
        {axialVectorPositionKey, 4},
    };
    setColorRecInDictionary(defaults, kXColorKey, ColorRec(1, 0, 0, 1));
    setColorRecInDictionary(defaults, kYColorKey, ColorRec(0, 0.5, 0, 1));
    setColorRecInDictionary(defaults, kZColorKey, ColorRec(0, 0, 1, 1));
    return defaults;
}

void TQCrystalAxes::drawAtPlotCentre_orientationMatrix_scale_greyscale(VectorRec plotCentre,
                                                                       const MatrixRec &orientation, float scale,
                                                                       bool greyscale) const
{
    // The local pointer keeps the installed graphics object alive until the draw returns.
    if (const std::shared_ptr<TQModelGraphics> graphics = TQModelGraphics::installed())
        graphics->drawAxes_atPlotCentre_orientationMatrix_scale_greyscale(*this, plotCentre, orientation, scale,
                                                                         greyscale);
}

std::array<float, 3> TQCrystalAxes::offsetPosition() const
{
    switch (m_position) {
    case TopLeft:
        return {-1, 1, 0};
    case TopRight:
        return {1, 1, 0};
    case BottomRight:
        return {1, -1, 0};
    case BottomLeft:
        return {-1, -1, 0};
    // Takes in Centre (5), the 0 of a triad that was only constructed, and unknown numbers from
    // the defaults or an archive.
    default:
        return {0, 0, 0};
    }
}

// The record's alpha is not read, so a colour with alpha 0.5 still comes out with alpha 1.
std::array<float, 4> TQCrystalAxes::drawingColor(ColorRec color, bool greyscale)
{
    const float red = float(color.red);
    const float green = float(color.green);
    const float blue = float(color.blue);
    if (!greyscale)
        return {red, green, blue, 1.0f};
    // The weights add up to 1, so white stays 1 and a grey keeps its value. The factory colours
    // give 0.299 for x (1, 0, 0), 0.587 * 0.5 = 0.2935 for y (0, 0.5, 0) and 0.114 for z (0, 0,
    // 1), which leaves x and y nearly the same grey.
    const float luminance = 0.299f * red + 0.587f * green + 0.114f * blue;
    return {luminance, luminance, luminance, 1.0f};
}

ReflectivityRec TQCrystalAxes::reflectivityRec() const
{
    // Loaded once, so the object tested for null is the one read, even if setReflectivity()
    // replaces it in between.
    const std::shared_ptr<TQReflectivity> material = reflectivity();
    return material ? material->reflectivityRec() : ReflectivityRec{};
}

void TQCrystalAxes::setReflectivityRec(ReflectivityRec material)
{
    setReflectivity(materialWithRecord(material));
}

QColor TQCrystalAxes::xColor() const
{
    return colorFromColorRec(xColorRec());
}

// Goes through QColor's 16-bit channels, where 0.5 falls between 32767/65535 and 32768/65535, so
// handing xColor() back to this setter can shift the record slightly. Use setXColorRec() to keep
// exact components; the y and z setters behave the same way.
void TQCrystalAxes::setXColor(const QColor &color)
{
    setXColorRec(colorRecFromColor(color));
}

QColor TQCrystalAxes::yColor() const
{
    return colorFromColorRec(yColorRec());
}

void TQCrystalAxes::setYColor(const QColor &color)
{
    setYColorRec(colorRecFromColor(color));
}

QColor TQCrystalAxes::zColor() const
{
    return colorFromColorRec(zColorRec());
}

void TQCrystalAxes::setZColor(const QColor &color)
{
    setZColorRec(colorRecFromColor(color));
}
