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

const QString TQStructure::atomLabelFontNameKey = QStringLiteral("AtomLabelFontName");
const QString TQStructure::surfaceOpacityKey = QStringLiteral("SurfaceOpacity");

namespace {

const QString kModelTypeKey = QStringLiteral("ModelType");
const QString kTitlePositionKey = QStringLiteral("TitlePosition");

const QString kDefaultAtomReflectivityKey = QStringLiteral("AtomReflectivity");
const QString kDefaultSurfaceReflectivityKey = QStringLiteral("SurfaceReflectivity");
const QString kDefaultLatticePlaneReflectivityKey = QStringLiteral("LatticePlaneReflectivity");

const QString kShowSurfaceKey = QStringLiteral("ShowSurface");
const QString kSurfaceTypeKey = QStringLiteral("SurfaceType");
const QString kSurfaceStyleKey = QStringLiteral("SurfaceStyle");
const QString kSurfaceProbeRadiusKey = QStringLiteral("SurfaceProbeRadius");
const QString kUseSurfaceColorKey = QStringLiteral("UseSurfaceColor");
const QString kSurfaceColorKey = QStringLiteral("SurfaceColor");

const QString kAtomLabelTypeKey = QStringLiteral("AtomLabelType");
const QString kAtomLabelPositionKey = QStringLiteral("AtomLabelPosition");
const QString kAtomLabelAutoPositionKey = QStringLiteral("AtomLabelAutoPosition");
const QString kAtomLabelFontSizeKey = QStringLiteral("AtomLabelFontSize");

const QString kMinBallAndStickSphereRadiusKey = QStringLiteral("MinBallAndStickSphereRadius");
const QString kBallAndStickSphereRadiusFracKey = QStringLiteral("BallAndStickSphereRadiusFrac");
const QString kBondRadiusFracKey = QStringLiteral("BondRadiusFrac");
const QString kStickRadiusFracKey = QStringLiteral("StickRadiusFrac");
const QString kThinBondRadiusFracKey = QStringLiteral("ThinBondRadiusFrac");

const QString kEllipsoidProbabilityKey = QStringLiteral("EllipsoidProbability");
const QString kEllipsoidSphereRadiusKey = QStringLiteral("EllipsoidSphereRadius");

const QString kUseEllipsoidsInPolyhedraKey = QStringLiteral("UseEllipsoidsInPolyhedra");
const QString kAllowConcavePolyhedraKey = QStringLiteral("AllowConcavePolyhedra");
const QString kUseCurvatureShadingForPolyhedraKey = QStringLiteral("UseCurvatureShadingForPolyhedra");
const QString kMaxPolyhedralOutOfPlaneToleranceKey = QStringLiteral("MaxPolyhedralOutOfPlaneTolerance");

const QString kAtomBondLineWidthKey = QStringLiteral("AtomBondLineWidth");
const QString kLatticePlaneEdgeWidthKey = QStringLiteral("LatticePlaneEdgeWidth");
const QString kSphereTranslucencyKey = QStringLiteral("SphereTranslucency");

// The stored values, converted to the property's type as the settings
// machinery converts a number (or a text holding one).
class StoredSettings
{
public:
    StoredSettings() : m_defaults(TQUserDefaults::standardUserDefaults()) {}

    bool boolean(const QString &key) const { return m_defaults.objectForKey(key).toBool(); }
    int32_t integer(const QString &key) const { return int32_t(m_defaults.objectForKey(key).toLongLong()); }
    double number(const QString &key) const { return m_defaults.objectForKey(key).toDouble(); }
    QString text(const QString &key) const { return m_defaults.objectForKey(key).toString(); }
    std::shared_ptr<TQReflectivity> material(const QString &key) const
    {
        return TQReflectivity::createWithReflectivityRec(reflectivityRecFromDictionary(m_defaults, key));
    }
    ColorRec color(const QString &key) const { return colorRecFromDefaults(m_defaults, key); }

private:
    const TQUserDefaults &m_defaults;
};

} // namespace

// ---- Factory values -------------------------------------------------------------

QVariantMap TQStructure::factoryDefaults()
{
    QVariantMap defaults{
        {kModelTypeKey, 1},
        {kTitlePositionKey, 1},
    };
    defaults.insert(reflectanceFactoryDefaults());
    defaults.insert(surfaceFactoryDefaults());
    defaults.insert(labelFactoryDefaults());
    defaults.insert(ballAndStickFactoryDefaults());
    defaults.insert(ellipsoidFactoryDefaults());
    defaults.insert(polyhedralFactoryDefaults());
    defaults.insert(lineFactoryDefaults());
    return defaults;
}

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
        {kSurfaceTypeKey, 2},
        {kSurfaceStyleKey, 2},
        {kSurfaceProbeRadiusKey, 1.41},
        {kUseSurfaceColorKey, true},
        {surfaceOpacityKey, 0.95},
    };
    setColorRecInDictionary(defaults, kSurfaceColorKey, ColorRec(1.0, 1.0, 0.0, 1.0));
    return defaults;
}

QVariantMap TQStructure::labelFactoryDefaults()
{
    return {
        {kAtomLabelTypeKey, 1},
        {kAtomLabelPositionKey, 4},
        {kAtomLabelAutoPositionKey, true},
        {atomLabelFontNameKey, QStringLiteral("Helvetica")},
        {kAtomLabelFontSizeKey, 12.0},
    };
}

QVariantMap TQStructure::ballAndStickFactoryDefaults()
{
    return {
        {kMinBallAndStickSphereRadiusKey, 0.2},
        {kBallAndStickSphereRadiusFracKey, 0.4},
        {kBondRadiusFracKey, 0.25},
        {kStickRadiusFracKey, 0.4},
        {kThinBondRadiusFracKey, 0.3},
    };
}

QVariantMap TQStructure::ellipsoidFactoryDefaults()
{
    return {
        {kEllipsoidProbabilityKey, 0.5},
        {kEllipsoidSphereRadiusKey, 0.2},
    };
}

QVariantMap TQStructure::polyhedralFactoryDefaults()
{
    QVariantMap defaults{
        {kUseEllipsoidsInPolyhedraKey, false},
        {kAllowConcavePolyhedraKey, false},
        {kUseCurvatureShadingForPolyhedraKey, false},
        {kMaxPolyhedralOutOfPlaneToleranceKey, 0.025},
    };
    defaults.insert(TQPolyhedron::factoryDefaults());
    return defaults;
}

QVariantMap TQStructure::lineFactoryDefaults()
{
    return {
        {kAtomBondLineWidthKey, 1.0},
        {kLatticePlaneEdgeWidthKey, 2.0},
        {kSphereTranslucencyKey, 0.5},
    };
}

// ---- Loading into a new structure --------------------------------------------------

void TQStructure::loadDefaults()
{
    setModelType(StoredSettings().integer(kModelTypeKey));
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

void TQStructure::loadAxesDefaults()
{
    if (const auto triad = axes())
        triad->loadDefaults();
}

void TQStructure::loadReflectanceDefaults()
{
    const StoredSettings stored;
    setAtomReflectivity(stored.material(kDefaultAtomReflectivityKey));
    setBondReflectivity(stored.material(TQBond::bondReflectivityKey));
    setPolyReflectivity(stored.material(TQPolyhedron::polyReflectivityKey));
    setSurfReflectivity(stored.material(kDefaultSurfaceReflectivityKey));
    setPlaneReflectivity(stored.material(kDefaultLatticePlaneReflectivityKey));
    if (const auto triad = axes())
        triad->setReflectivity(stored.material(TQCrystalAxes::axesReflectivityKey));
}

void TQStructure::loadSurfaceDefaults()
{
    const StoredSettings stored;
    setShowSurface(stored.boolean(kShowSurfaceKey));
    setSurfaceType(stored.integer(kSurfaceTypeKey));
    setSurfaceStyle(stored.integer(kSurfaceStyleKey));
    setSurfaceProbeRadius(stored.number(kSurfaceProbeRadiusKey));
    setUseSurfaceColor(stored.boolean(kUseSurfaceColorKey));
    // The record is kept as read, with its alpha made opaque: a pass through
    // the colour object would round the components to its 16-bit channels.
    ColorRec color = stored.color(kSurfaceColorKey);
    color.alpha = 1.0;
    setSurfaceColorRec(color);
    setSurfaceOpacity(stored.number(surfaceOpacityKey));
}

void TQStructure::loadLabelDefaults()
{
    const StoredSettings stored;
    setAtomLabelType(stored.integer(kAtomLabelTypeKey));
    setAtomLabelPosition(stored.integer(kAtomLabelPositionKey));
    setAtomLabelAutoPosition(stored.boolean(kAtomLabelAutoPositionKey));
    setLabelFontName(stored.text(atomLabelFontNameKey));
    setLabelFontSize(stored.number(kAtomLabelFontSizeKey));
}

void TQStructure::loadBallAndStickDefaults()
{
    const StoredSettings stored;
    setMinBSSphereRadius(stored.number(kMinBallAndStickSphereRadiusKey));
    setBsSphereRadiusFrac(stored.number(kBallAndStickSphereRadiusFracKey));
    setBondRadiusFrac(stored.number(kBondRadiusFracKey));
    setStickRadiusFrac(stored.number(kStickRadiusFracKey));
    setThinBondRadiusFrac(stored.number(kThinBondRadiusFracKey));
}

void TQStructure::loadEllipsoidDefaults()
{
    const StoredSettings stored;
    setEllipsoidProbability(stored.number(kEllipsoidProbabilityKey));
    setEllipsoidSphereRadius(stored.number(kEllipsoidSphereRadiusKey));
}

void TQStructure::loadPolyhedralDefaults()
{
    const StoredSettings stored;
    setPolyFrameStyle(stored.integer(TQPolyhedron::polyFrameStyleKey));
    setPolyFrameWidth(stored.number(TQPolyhedron::polyFrameWidthKey));
    setPolyTranslucency(stored.number(TQPolyhedron::polyTranslucencyKey));
    setAllowConcavePolyhedra(stored.boolean(kAllowConcavePolyhedraKey));
    setUseCurvatureShadingForPolyhedra(stored.boolean(kUseCurvatureShadingForPolyhedraKey));
    setMaxPolyhedralOutOfPlaneTolerance(stored.number(kMaxPolyhedralOutOfPlaneToleranceKey));
    setUseEllipsoidsInPolyhedra(stored.boolean(kUseEllipsoidsInPolyhedraKey));
}

void TQStructure::loadLineDefaults()
{
    const StoredSettings stored;
    setAtomBondLineWidth(stored.number(kAtomBondLineWidthKey));
    setLatticePlaneEdgeWidth(stored.number(kLatticePlaneEdgeWidthKey));
    setSphereTranslucency(stored.number(kSphereTranslucencyKey));
}

// The scene settings keep their own groups; a structure passes these on.

void TQStructure::loadBackgroundDefaults()
{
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
