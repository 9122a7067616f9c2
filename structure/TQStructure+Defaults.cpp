// Factory values of a structure's display settings and their loading from the
// user defaults into a new structure.
#include "structure/TQStructure.h"

#include "foundation/RecordCoding.h"
#include "model/TQBond.h"
#include "model/TQCrystalAxes.h"
#include "platform/TQUserDefaults.h"
#include "display/TQPlotSpecs.h"
#include "foundation/TQReflectivity.h"
#include "structure/TQPolyhedron.h"

// Supplies the factory values of the display settings and copies the stored user defaults into a
// structure. factoryDefaults merges the maps of the setting groups into one, and loadDefaults runs
// the matching load methods, which read through StoredSettings and call the structure's setters.
// The two directions meet only in the keys: a load method takes what the user defaults hold and
// does not consult the factory map itself. Some keys belong to TQBond, TQPolyhedron and
// TQCrystalAxes, so the maps should be built only after static initialisation has finished.
const QString TQStructure::atomLabelFontNameKey = QStringLiteral("AtomLabelFontName");
const QString TQStructure::surfaceOpacityKey = QStringLiteral("SurfaceOpacity");
const QString TQStructure::modelTypeKey = QStringLiteral("ModelType");
const QString TQStructure::surfaceTypeKey = QStringLiteral("SurfaceType");
const QString TQStructure::surfaceStyleKey = QStringLiteral("SurfaceStyle");
const QString TQStructure::surfaceProbeRadiusKey = QStringLiteral("SurfaceProbeRadius");
const QString TQStructure::atomLabelTypeKey = QStringLiteral("AtomLabelType");
const QString TQStructure::atomLabelPositionKey = QStringLiteral("AtomLabelPosition");
const QString TQStructure::atomLabelFontSizeKey = QStringLiteral("AtomLabelFontSize");
const QString TQStructure::minBallAndStickSphereRadiusKey = QStringLiteral("MinBallAndStickSphereRadius");
const QString TQStructure::ballAndStickSphereRadiusFracKey = QStringLiteral("BallAndStickSphereRadiusFrac");
const QString TQStructure::bondRadiusFracKey = QStringLiteral("BondRadiusFrac");
const QString TQStructure::stickRadiusFracKey = QStringLiteral("StickRadiusFrac");
const QString TQStructure::thinBondRadiusFracKey = QStringLiteral("ThinBondRadiusFrac");
const QString TQStructure::ellipsoidProbabilityKey = QStringLiteral("EllipsoidProbability");
const QString TQStructure::ellipsoidSphereRadiusKey = QStringLiteral("EllipsoidSphereRadius");
const QString TQStructure::maxPolyhedralOutOfPlaneToleranceKey = QStringLiteral("MaxPolyhedralOutOfPlaneTolerance");
const QString TQStructure::atomBondLineWidthKey = QStringLiteral("AtomBondLineWidth");
const QString TQStructure::latticePlaneEdgeWidthKey = QStringLiteral("LatticePlaneEdgeWidth");
const QString TQStructure::sphereTranslucencyKey = QStringLiteral("SphereTranslucency");

namespace {

// Has a factory value in factoryDefaults, but the load methods of the structure do not read it.
const QString kTitlePositionKey = QStringLiteral("TitlePosition");

// These strings are the names under which settings are stored. Changing one means that a value
// saved under the old name is no longer found. They also differ from the archive keys, which begin
// with a small letter, as in atomReflectivity.
const QString kDefaultAtomReflectivityKey = QStringLiteral("AtomReflectivity");
const QString kDefaultSurfaceReflectivityKey = QStringLiteral("SurfaceReflectivity");
const QString kDefaultLatticePlaneReflectivityKey = QStringLiteral("LatticePlaneReflectivity");

const QString kShowSurfaceKey = QStringLiteral("ShowSurface");
const QString kUseSurfaceColorKey = QStringLiteral("UseSurfaceColor");
const QString kSurfaceColorKey = QStringLiteral("SurfaceColor");

const QString kAtomLabelAutoPositionKey = QStringLiteral("AtomLabelAutoPosition");

const QString kUseEllipsoidsInPolyhedraKey = QStringLiteral("UseEllipsoidsInPolyhedra");
const QString kAllowConcavePolyhedraKey = QStringLiteral("AllowConcavePolyhedra");
const QString kUseCurvatureShadingForPolyhedraKey = QStringLiteral("UseCurvatureShadingForPolyhedra");

// The stored values, converted to the property's type as the settings
// machinery converts a number (or a text holding one).
class StoredSettings
{
public:
    // Binds to the shared defaults without copying them, so creating a reader costs little and
    // each load method makes its own.
    StoredSettings() : m_defaults(TQUserDefaults::standardUserDefaults()) {}

    // QVariant decides the conversion: a text that is empty, "0" or "false" gives false, and other
    // text gives true.
    bool boolean(const QString &key) const { return m_defaults.objectForKey(key).toBool(); }
    // A text such as "2" gives 2, and a text that holds no number gives 0. number treats text in
    // the same way.
    int32_t integer(const QString &key) const { return int32_t(m_defaults.objectForKey(key).toLongLong()); }
    double number(const QString &key) const { return m_defaults.objectForKey(key).toDouble(); }
    QString text(const QString &key) const { return m_defaults.objectForKey(key).toString(); }
    // Builds the reflectivity from the record under the key, reversing what
    // setReflectivityRecInDictionary writes in the factory map.
    std::shared_ptr<TQReflectivity> material(const QString &key) const
    {
        return TQReflectivity::createWithReflectivityRec(reflectivityRecFromDictionary(m_defaults, key));
    }
    ColorRec color(const QString &key) const { return colorRecFromDefaults(m_defaults, key); }

private:
    // A reference and not a copy, so a reader must not outlive the defaults object. It also makes
    // the class impossible to assign.
    const TQUserDefaults &m_defaults;
};

} // namespace

// ---- Factory values -------------------------------------------------------------

QVariantMap TQStructure::factoryDefaults()
{
    QVariantMap defaults{
        {modelTypeKey, 1},
        {kTitlePositionKey, 1},
    };
    // Inserting one map into another replaces the value of a key that is already present, so where
    // two groups share a key the later group wins.
    defaults.insert(reflectanceFactoryDefaults());
    defaults.insert(surfaceFactoryDefaults());
    defaults.insert(labelFactoryDefaults());
    defaults.insert(ballAndStickFactoryDefaults());
    defaults.insert(ellipsoidFactoryDefaults());
    defaults.insert(polyhedralFactoryDefaults());
    defaults.insert(lineFactoryDefaults());
    return defaults;
}

// A reflectivity is a record and not a single number, so each one is added through the helper
// instead of the initialiser list. The keys are the same ones that loadReflectanceDefaults reads,
// the axes included.
QVariantMap TQStructure::reflectanceFactoryDefaults()
{
    QVariantMap defaults;
    setReflectivityRecInDictionary(defaults, kDefaultAtomReflectivityKey, reflectivityRecMake(0.25, 0.75, 1.0, 30));
    setReflectivityRecInDictionary(defaults, TQBond::bondReflectivityKey, reflectivityRecMake(0.5, 0.9, 0.5, 30));
    setReflectivityRecInDictionary(defaults, TQPolyhedron::polyReflectivityKey, reflectivityRecMake(0.5, 0.5, 0.0, 1));
    setReflectivityRecInDictionary(defaults, kDefaultSurfaceReflectivityKey, reflectivityRecMake(0.5, 0.5, 0.0, 1));
    setReflectivityRecInDictionary(defaults, kDefaultLatticePlaneReflectivityKey, reflectivityRecMake(0.5, 0.5, 0.5, 1));
    setReflectivityRecInDictionary(defaults, TQCrystalAxes::axesReflectivityKey,
                                   reflectivityRecMake(0.75, 0.0, 0.5, 1));
    return defaults;
}

QVariantMap TQStructure::surfaceFactoryDefaults()
{
    QVariantMap defaults{
        {kShowSurfaceKey, false},
        {surfaceTypeKey, 2},
        {surfaceStyleKey, 2},
        {surfaceProbeRadiusKey, 1.41},
        {kUseSurfaceColorKey, true},
        {surfaceOpacityKey, 0.95},
    };
    // The colour is a record too, so it is added separately. Its alpha is not used to set the
    // opacity: loadSurfaceDefaults makes it 1.0, and the opacity has its own entry of 0.95.
    setColorRecInDictionary(defaults, kSurfaceColorKey, ColorRec(1.0, 1.0, 0.0, 1.0));
    return defaults;
}

// The type of each literal follows the reader used in loadLabelDefaults: whole numbers for
// integer, true for boolean, 12.0 for number and a string for text.
QVariantMap TQStructure::labelFactoryDefaults()
{
    return {
        {atomLabelTypeKey, 1},
        {atomLabelPositionKey, 4},
        {kAtomLabelAutoPositionKey, true},
        {atomLabelFontNameKey, QStringLiteral("Helvetica")},
        {atomLabelFontSizeKey, 12.0},
    };
}

// loadBallAndStickDefaults reads these same keys as doubles, so a new entry needs a line there as
// well.
QVariantMap TQStructure::ballAndStickFactoryDefaults()
{
    return {
        {minBallAndStickSphereRadiusKey, 0.2},
        {ballAndStickSphereRadiusFracKey, 0.4},
        {bondRadiusFracKey, 0.25},
        {stickRadiusFracKey, 0.4},
        {thinBondRadiusFracKey, 0.3},
    };
}

QVariantMap TQStructure::ellipsoidFactoryDefaults()
{
    return {
        {ellipsoidProbabilityKey, 0.5},
        {ellipsoidSphereRadiusKey, 0.2},
    };
}

// The frame style, frame width and translucency that loadPolyhedralDefaults reads are not listed
// here, because their keys belong to TQPolyhedron.
QVariantMap TQStructure::polyhedralFactoryDefaults()
{
    QVariantMap defaults{
        {kUseEllipsoidsInPolyhedraKey, false},
        {kAllowConcavePolyhedraKey, false},
        {kUseCurvatureShadingForPolyhedraKey, false},
        {maxPolyhedralOutOfPlaneToleranceKey, 0.025},
    };
    // Added last, so an entry from TQPolyhedron replaces one with the same key above. As
    // factoryDefaults merges this group after the reflectances, the same would apply to the
    // polyhedral reflectivity.
    defaults.insert(TQPolyhedron::factoryDefaults());
    return defaults;
}

// The sphere translucency belongs to this group on both sides: loadLineDefaults reads it together
// with the two widths.
QVariantMap TQStructure::lineFactoryDefaults()
{
    return {
        {atomBondLineWidthKey, 1.0},
        {latticePlaneEdgeWidthKey, 2.0},
        {sphereTranslucencyKey, 0.5},
    };
}

// ---- Loading into a new structure --------------------------------------------------

void TQStructure::loadDefaults()
{
    // One value is needed here, so a temporary reader is enough. The groups follow in an order
    // that matters for the axes: loadAxesDefaults comes before loadReflectanceDefaults, so the
    // reflectivity set by the latter is the one that stays. The scene loaders at the end are not
    // called from here.
    setModelType(StoredSettings().integer(modelTypeKey));
    loadUnitCellDefaults();
    loadAxesDefaults();
    loadReflectanceDefaults();
    loadSurfaceDefaults();
    loadLabelDefaults();
    loadBallAndStickDefaults();
    loadEllipsoidDefaults();
    loadPolyhedralDefaults();
    loadLineDefaults();
}

// The axes keep their own settings and load them themselves. A structure without axes skips the
// step.
void TQStructure::loadAxesDefaults()
{
    if (const auto triad = axes())
        triad->loadDefaults();
}

// Each call to material builds its object from a different key, so the five materials can be
// changed independently in the user defaults.
void TQStructure::loadReflectanceDefaults()
{
    const StoredSettings stored;
    setAtomReflectivity(stored.material(kDefaultAtomReflectivityKey));
    setBondReflectivity(stored.material(TQBond::bondReflectivityKey));
    setPolyReflectivity(stored.material(TQPolyhedron::polyReflectivityKey));
    setSurfReflectivity(stored.material(kDefaultSurfaceReflectivityKey));
    setPlaneReflectivity(stored.material(kDefaultLatticePlaneReflectivityKey));
    // The axes hold their own reflectivity, so it is set on them and not on the structure, and is
    // left out if there are no axes.
    if (const auto triad = axes())
        triad->setReflectivity(stored.material(TQCrystalAxes::axesReflectivityKey));
}

void TQStructure::loadSurfaceDefaults()
{
    const StoredSettings stored;
    setShowSurface(stored.boolean(kShowSurfaceKey));
    setSurfaceType(stored.integer(surfaceTypeKey));
    setSurfaceStyle(stored.integer(surfaceStyleKey));
    setSurfaceProbeRadius(stored.number(surfaceProbeRadiusKey));
    setUseSurfaceColor(stored.boolean(kUseSurfaceColorKey));
    // The record is kept as read, with its alpha made opaque: a pass through
    // the colour object would round the components to its 16-bit channels.
    ColorRec color = stored.color(kSurfaceColorKey);
    // A stored alpha of 0.3, for example, becomes 1.0, so only surfaceOpacity controls how far the
    // surface can be seen through. On the rounding: a component of 0.25 taken through a 16-bit
    // channel would be 16384 / 65535, about 0.2500038.
    color.alpha = 1.0;
    setSurfaceColorRec(color);
    setSurfaceOpacity(stored.number(surfaceOpacityKey));
}

void TQStructure::loadLabelDefaults()
{
    const StoredSettings stored;
    setAtomLabelType(stored.integer(atomLabelTypeKey));
    setAtomLabelPosition(stored.integer(atomLabelPositionKey));
    setAtomLabelAutoPosition(stored.boolean(kAtomLabelAutoPositionKey));
    setLabelFontName(stored.text(atomLabelFontNameKey));
    setLabelFontSize(stored.number(atomLabelFontSizeKey));
}

void TQStructure::loadBallAndStickDefaults()
{
    const StoredSettings stored;
    setMinBSSphereRadius(stored.number(minBallAndStickSphereRadiusKey));
    setBsSphereRadiusFrac(stored.number(ballAndStickSphereRadiusFracKey));
    setBondRadiusFrac(stored.number(bondRadiusFracKey));
    setStickRadiusFrac(stored.number(stickRadiusFracKey));
    setThinBondRadiusFrac(stored.number(thinBondRadiusFracKey));
}

void TQStructure::loadEllipsoidDefaults()
{
    const StoredSettings stored;
    setEllipsoidProbability(stored.number(ellipsoidProbabilityKey));
    setEllipsoidSphereRadius(stored.number(ellipsoidSphereRadiusKey));
}

// Mixes keys of two owners: the frame and translucency values come from TQPolyhedron's keys, the
// others from the structure's own. Both must be in the user defaults for the group to load as
// intended.
void TQStructure::loadPolyhedralDefaults()
{
    const StoredSettings stored;
    setPolyFrameStyle(stored.integer(TQPolyhedron::polyFrameStyleKey));
    setPolyFrameWidth(stored.number(TQPolyhedron::polyFrameWidthKey));
    setPolyTranslucency(stored.number(TQPolyhedron::polyTranslucencyKey));
    setAllowConcavePolyhedra(stored.boolean(kAllowConcavePolyhedraKey));
    setUseCurvatureShadingForPolyhedra(stored.boolean(kUseCurvatureShadingForPolyhedraKey));
    setMaxPolyhedralOutOfPlaneTolerance(stored.number(maxPolyhedralOutOfPlaneToleranceKey));
    setUseEllipsoidsInPolyhedra(stored.boolean(kUseEllipsoidsInPolyhedraKey));
}

void TQStructure::loadLineDefaults()
{
    const StoredSettings stored;
    setAtomBondLineWidth(stored.number(atomBondLineWidthKey));
    setLatticePlaneEdgeWidth(stored.number(latticePlaneEdgeWidthKey));
    setSphereTranslucency(stored.number(sphereTranslucencyKey));
}

// The scene settings keep their own groups; a structure passes these on.

void TQStructure::loadBackgroundDefaults()
{
    // Without plot specs there is nothing to pass the call to, so it does nothing. The loaders
    // below follow the same rule.
    if (const auto settings = plotSpecs())
        settings->loadBackgroundDefaults();
}

void TQStructure::loadLightingDefaults()
{
    if (const auto settings = plotSpecs())
        settings->loadLightingDefaults();
}

void TQStructure::loadDepthFadingDefaults()
{
    if (const auto settings = plotSpecs())
        settings->loadDepthFadingDefaults();
}

// Reloads the perspective group alone, so a caller can refresh one scene group and leave the
// others as they are.
void TQStructure::loadPerspectiveDefaults()
{
    if (const auto settings = plotSpecs())
        settings->loadPerspectiveDefaults();
}

void TQStructure::loadStereoDefaults()
{
    if (const auto settings = plotSpecs())
        settings->loadStereoDefaults();
}
