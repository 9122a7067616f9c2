// Factory values of the scene settings and their loading from the user
// defaults or from a dictionary of the same keys.
#include "display/TQPlotSpecs.h"

#include "foundation/RecordCoding.h"
#include "foundation/VectorMath.h"
#include "platform/TQUserDefaults.h"

#include <functional>

// These strings name values in the user's stored defaults, so changing one orphans whatever was
// saved under it. They are built during static initialisation, whose order across source files is
// not fixed, so static initialisers elsewhere must not use them.
const QString TQPlotSpecs::usePerspectiveKey = QStringLiteral("UsePerspective");
const QString TQPlotSpecs::autoCalculateViewDistanceKey = QStringLiteral("AutoCalculateViewDistance");
const QString TQPlotSpecs::userViewDistanceKey = QStringLiteral("UserViewDistance");
const QString TQPlotSpecs::useStereoKey = QStringLiteral("UseStereo");
const QString TQPlotSpecs::redBlueStereoGreyscaleKey = QStringLiteral("RedBlueStereoGreyscale");
const QString TQPlotSpecs::stereoStandoutKey = QStringLiteral("StereoStandout");
const QString TQPlotSpecs::backPictureLayoutKey = QStringLiteral("BackPictureLayout");
const QString TQPlotSpecs::backGradientScaleKey = QStringLiteral("BackGradientScale");
const QString TQPlotSpecs::backGradientAngleKey = QStringLiteral("BackGradientAngle");
const QString TQPlotSpecs::backGradientStyleKey = QStringLiteral("BackGradientStyle");
const QString TQPlotSpecs::ambientIntensityKey = QStringLiteral("AmbientIntensity");
const QString TQPlotSpecs::depthOpacityLowerKey = QStringLiteral("DepthOpacityLower");
const QString TQPlotSpecs::depthOpacityUpperKey = QStringLiteral("DepthOpacityUpper");
const QString TQPlotSpecs::depthBaseLowerKey = QStringLiteral("DepthBaseLower");
const QString TQPlotSpecs::depthBaseUpperKey = QStringLiteral("DepthBaseUpper");
const QString TQPlotSpecs::depthPlateauLowerKey = QStringLiteral("DepthPlateauLower");
const QString TQPlotSpecs::depthPlateauUpperKey = QStringLiteral("DepthPlateauUpper");
const QString TQPlotSpecs::viewDistanceKey = QStringLiteral("ViewDistance");
const QString TQPlotSpecs::stereoModeKey = QStringLiteral("StereoMode");
const QString TQPlotSpecs::stereoSeparationKey = QStringLiteral("StereoSeparation");

// Light 3 gives "PointIntensity3". The number is not range checked here, unlike in the per-light
// accessors, which throw outside 1 to 4.
QString TQPlotSpecs::pointIntensityKey(int light)
{
    return lightKey("PointIntensity", light);
}

namespace {

// Keys read and written only here.
const QString kUseBackGradientKey = QStringLiteral("UseBackGradient");
const QString kShowGridKey = QStringLiteral("ShowGrid");
const QString kBackColorKey = QStringLiteral("BackColor");
const QString kBackGradientStartColorKey = QStringLiteral("BackGradientStartColor");
const QString kBackGradientStopColorKey = QStringLiteral("BackGradientStopColor");
const QString kUseAmbientLightingKey = QStringLiteral("UseAmbientLighting");
const QString kUseDepthFadingKey = QStringLiteral("UseDepthFading");
// Stems rather than whole keys: lightKey appends the light's number, so light 1 is stored under
// "UseSpotlight1" and "LightDirection1".
constexpr const char *kUseSpotlightKeyStem = "UseSpotlight";
constexpr const char *kLightDirectionKeyStem = "LightDirection";

} // namespace

// Where settings are read from: the user defaults or a dictionary. Records
// are read with the program's key convention for each.
class TQPlotSpecs::SettingsSource
{
public:
    // The lambdas capture the defaults by reference, so a source must not outlive the object it
    // was built from. The callers build it for the length of a single load.
    explicit SettingsSource(const TQUserDefaults &defaults)
        : m_value([&defaults](const QString &key) { return defaults.objectForKey(key); }),
          m_color([&defaults](const QString &key) { return colorRecFromDefaults(defaults, key); }),
          m_vector([&defaults](const QString &key) { return vectorRecFromDefaults(defaults, key); })
    {
    }

    // Also holds only a reference to the map. QVariantMap::value gives an invalid QVariant for a
    // missing key, which the readers below turn into false or 0, so a partial dictionary resets
    // the settings it omits instead of leaving them unchanged.
    explicit SettingsSource(const QVariantMap &dictionary)
        : m_value([&dictionary](const QString &key) { return dictionary.value(key); }),
          m_color([&dictionary](const QString &key) { return colorRecFromDictionary(dictionary, key); }),
          m_vector([&dictionary](const QString &key) { return vectorRecFromDictionary(dictionary, key); })
    {
    }

    bool boolean(const QString &key) const { return m_value(key).toBool(); }
    double number(const QString &key) const { return m_value(key).toDouble(); }
    // Read as 64 bits and then narrowed, so a stored number has to fit in 32 bits to arrive
    // unchanged.
    qint32 integer(const QString &key) const { return qint32(m_value(key).toLongLong()); }
    ColorRec color(const QString &key) const { return m_color(key); }
    VectorRec vector(const QString &key) const { return m_vector(key); }

private:
    // Three readers, because colours and vectors are stored in their own record form and cannot go
    // through a plain QVariant conversion. Holding them as std::function lets each load method be
    // written once for both kinds of store.
    std::function<QVariant(const QString &)> m_value;
    std::function<ColorRec(const QString &)> m_color;
    std::function<VectorRec(const QString &)> m_vector;
};

// Merges the five groups into one map. On a key present in both maps, insert takes the value from
// the inserted map, so the groups must keep their keys distinct or a later one silently overrides
// an earlier one.
QVariantMap TQPlotSpecs::factoryDefaults()
{
    QVariantMap defaults = backgroundFactoryDefaults();
    defaults.insert(lightingFactoryDefaults());
    defaults.insert(depthFadingFactoryDefaults());
    defaults.insert(perspectiveFactoryDefaults());
    defaults.insert(stereoFactoryDefaults());
    return defaults;
}

QVariantMap TQPlotSpecs::backgroundFactoryDefaults()
{
    // The scale, angle and style here equal the values TQGradient::init uses; only the gradient's
    // colours differ. The grid switch sits in this group too, although loadBackground does not
    // read it.
    QVariantMap defaults{
        {kUseBackGradientKey, false},
        {backPictureLayoutKey, 4},
        {kShowGridKey, false},
        {backGradientScaleKey, 1.0},
        {backGradientAngleKey, 0.0},
        {backGradientStyleKey, 5},
    };
    // Colour records are added through the helper that pairs with colorRecFromDictionary, so that
    // SettingsSource can read them back from the map.
    setColorRecInDictionary(defaults, kBackColorKey, colorRecMake(0, 0, 0, 1));
    // Components run from 0 to 1, so 8-bit levels are divided by 255: 26 becomes about 0.102 and
    // 46 about 0.180. The divisor must stay floating point, as an integer division would give 0.
    setColorRecInDictionary(defaults, kBackGradientStartColorKey,
                            colorRecMake(26.0 / 255.0, 0, 46.0 / 255.0, 1));
    setColorRecInDictionary(defaults, kBackGradientStopColorKey,
                            colorRecMake(24.0 / 255.0, 0, 1.0 / 255.0, 1));
    return defaults;
}

// Builds the per-light keys from a small table, one row for each light in order. The table has
// kLightCount rows; if that constant grew without new rows, the extra lights would be zero-filled:
// off, with no direction and no intensity.
QVariantMap TQPlotSpecs::lightingFactoryDefaults()
{
    struct Light {
        bool on;
        VectorRec direction;
        double intensity;
    };
    // Stored already normalised.
    const Light lights[kLightCount] = {
        {true, vectorNormalize(vectorRecMake(-1, 1, 1)), 1.0},
        {true, vectorNormalize(vectorRecMake(1, -1, 1)), 0.3},
        {false, vectorNormalize(vectorRecMake(-1, -1, -1.69)), 0.5},
        {false, vectorNormalize(vectorRecMake(1, 1, -1.69)), 0.5},
    };
    QVariantMap defaults{
        {kUseAmbientLightingKey, true},
        {ambientIntensityKey, 1.0},
    };
    // Lights count from 1 and table rows from 0, hence light - 1. Directions go in at unit length,
    // for example (-1, 1, 1) as about (-0.577, 0.577, 0.577), because loadLighting stores what it
    // reads without normalising it.
    for (int light = 1; light <= kLightCount; ++light) {
        defaults.insert(lightKey(kUseSpotlightKeyStem, light), lights[light - 1].on);
        defaults.insert(pointIntensityKey(light), lights[light - 1].intensity);
        setVectorRecInDictionary(defaults, lightKey(kLightDirectionKeyStem, light), lights[light - 1].direction);
    }
    return defaults;
}

QVariantMap TQPlotSpecs::depthFadingFactoryDefaults()
{
    // The plateau from 0.8 to 1.0 ends at the top of the depth range, so depthZoomAmount gives (1
    // - 1) / 0.8 = 0: the factory state is not zoomed.
    return {
        {kUseDepthFadingKey, false},
        {depthOpacityLowerKey, 0.0},
        {depthOpacityUpperKey, 1.0},
        {depthBaseLowerKey, 0.0},
        {depthBaseUpperKey, 1.0},
        {depthPlateauLowerKey, 0.8},
        {depthPlateauUpperKey, 1.0},
    };
}

QVariantMap TQPlotSpecs::perspectiveFactoryDefaults()
{
    // The last two belong to the view's perspective handling.
    return {
        {usePerspectiveKey, true},
        {viewDistanceKey, 100.0},
        {userViewDistanceKey, 0.61},
        {autoCalculateViewDistanceKey, true},
    };
}

QVariantMap TQPlotSpecs::stereoFactoryDefaults()
{
    // Mode 1 is red/blue, so with these values useRedBlueStereo becomes true as soon as stereo is
    // switched on.
    return {
        {useStereoKey, false},
        {redBlueStereoGreyscaleKey, false},
        {stereoModeKey, 1},
        {stereoSeparationKey, 4.0},
        {stereoStandoutKey, 0.0},
    };
}

// Reloads every group from the user defaults. The plot scale, the stereo rotation and the saved
// depth values have no key here and keep their current values.
void TQPlotSpecs::loadDefaults()
{
    loadBackgroundDefaults();
    loadLightingDefaults();
    loadDepthFadingDefaults();
    loadPerspectiveDefaults();
    loadStereoDefaults();
    // loadBackground leaves the grid alone, so it is read separately; loadBackgroundDefaults on
    // its own therefore does not change it.
    setShowGrid(TQUserDefaults::standardUserDefaults().boolForKey(kShowGridKey));
}

// Besides the colours, this installs a new gradient object and drops the background picture, as
// loadBackground does for either source.
void TQPlotSpecs::loadBackgroundDefaults()
{
    loadBackground(SettingsSource(TQUserDefaults::standardUserDefaults()));
}

void TQPlotSpecs::loadLightingDefaults()
{
    loadLighting(SettingsSource(TQUserDefaults::standardUserDefaults()));
}

void TQPlotSpecs::loadDepthFadingDefaults()
{
    loadDepthFading(SettingsSource(TQUserDefaults::standardUserDefaults()));
}

void TQPlotSpecs::loadPerspectiveDefaults()
{
    loadPerspective(SettingsSource(TQUserDefaults::standardUserDefaults()));
}

void TQPlotSpecs::loadStereoDefaults()
{
    loadStereo(SettingsSource(TQUserDefaults::standardUserDefaults()));
}

// Takes the same keys as the user defaults but reads nothing from them. The dictionary should be
// complete, because a missing key is loaded as false or zero. The plot scale is not touched.
void TQPlotSpecs::loadFromDictionary(const QVariantMap &dictionary)
{
    const SettingsSource source(dictionary);
    loadLighting(source);
    loadDepthFading(source);
    loadPerspective(source);
    loadStereo(source);
    setUseBackGradient(source.boolean(kUseBackGradientKey));
    setBackColorRec(source.color(kBackColorKey));
    setBackPictureLayout(source.integer(backPictureLayoutKey));
    // The only background setting that loadBackgroundFromDictionary does not set itself, so it
    // must be read here.
    setShowGrid(source.boolean(kShowGridKey));
    setBackPictureData(std::nullopt);
    loadBackgroundFromDictionary(dictionary);
}

void TQPlotSpecs::loadBackgroundFromDictionary(const QVariantMap &dictionary)
{
    loadBackground(SettingsSource(dictionary));
}

// Changes this object only; the stored user defaults stay as they are. The temporary map lives
// until the call returns, which keeps the reference inside SettingsSource valid.
void TQPlotSpecs::loadFactoryDefaults()
{
    loadFromDictionary(factoryDefaults());
}

// Reads the colours and gradient numbers first, then applies them. It is shared by the user
// defaults and dictionary paths, so a new background setting belongs here to reach both.
void TQPlotSpecs::loadBackground(const SettingsSource &source)
{
    const ColorRec backColor = source.color(kBackColorKey);
    const ColorRec startColor = source.color(kBackGradientStartColorKey);
    const ColorRec stopColor = source.color(kBackGradientStopColorKey);
    const double scale = source.number(backGradientScaleKey);
    const double angle = source.number(backGradientAngleKey);
    const qint32 style = source.integer(backGradientStyleKey);
    // The record is kept as stored: a colour object would round it.
    setBackColorRec(backColor);
    setBackPictureLayout(source.integer(backPictureLayoutKey));
    // A fresh gradient replaces the old one instead of being edited, so anyone still holding the
    // old object sees no change. It is made even when the gradient is switched off, so that the
    // gradient colour setters have an object to work on.
    setBackGradient(TQGradient::createWithStartColor_stopColor_scale_angle_style(startColor, stopColor, scale, angle,
                                                                                 style));
    // Set after the gradient is in place, so the flag is not turned on before there is a gradient
    // to draw.
    setUseBackGradient(source.boolean(kUseBackGradientKey));
    // The picture has no settings key, so loading a background always removes its data.
    setBackPictureData(std::nullopt);
}

// Each light is read by number through its own keys. Directions are stored exactly as found, so a
// dictionary should supply them at unit length, as the factory values do.
void TQPlotSpecs::loadLighting(const SettingsSource &source)
{
    for (int light = 1; light <= kLightCount; ++light) {
        setUseSpotlight(light, source.boolean(lightKey(kUseSpotlightKeyStem, light)));
        setPointIntensity(light, source.number(pointIntensityKey(light)));
    }
    setUseAmbientLighting(source.boolean(kUseAmbientLightingKey));
    setAmbientIntensity(source.number(ambientIntensityKey));
    for (int light = 1; light <= kLightCount; ++light)
        setLightDirection(light, source.vector(lightKey(kLightDirectionKeyStem, light)));
}

void TQPlotSpecs::loadDepthFading(const SettingsSource &source)
{
    setUseDepthFading(source.boolean(kUseDepthFadingKey));
    setDepthOpacityLower(source.number(depthOpacityLowerKey));
    setDepthOpacityUpper(source.number(depthOpacityUpperKey));
    setDepthBaseLower(source.number(depthBaseLowerKey));
    setDepthBaseUpper(source.number(depthBaseUpperKey));
    setDepthPlateauLower(source.number(depthPlateauLowerKey));
    setDepthPlateauUpper(source.number(depthPlateauUpperKey));
}

// Reads two of the four perspective keys; the user view distance and the automatic switch are
// registered with the factory values but not held in this object.
void TQPlotSpecs::loadPerspective(const SettingsSource &source)
{
    setUsePerspective(source.boolean(usePerspectiveKey));
    setViewDistance(source.number(viewDistanceKey));
}

void TQPlotSpecs::loadStereo(const SettingsSource &source)
{
    setUseStereo(source.boolean(useStereoKey));
    setUseRedBlueGreyscale(source.boolean(redBlueStereoGreyscaleKey));
    setStereoMode(source.integer(stereoModeKey));
    setStereoSeparation(source.number(stereoSeparationKey));
    setStereoStandout(source.number(stereoStandoutKey));
}
