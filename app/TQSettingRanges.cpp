#include "app/TQSettingRanges.h"

namespace {

using SettingRange = TQUserDefaults::NumberRange;

// Fractions, opacities and probabilities.
constexpr SettingRange kSettingUnit{0.0, 1.0};
// Radii and probe sizes in Angstrom, and fractions of a radius.
constexpr SettingRange kSettingRadius{0.0, 10.0};
// Light intensities.
constexpr SettingRange kSettingIntensity{0.0, 10.0};
// Line widths and small lengths in points.
constexpr SettingRange kSettingLineWidth{0.0, 100.0};
// Type sizes in points.
constexpr SettingRange kSettingFontSize{1.0, 512.0};
// Lengths on the screen in points.
constexpr SettingRange kSettingScreenLength{0.0, 10000.0};
// The numbers of styles, kinds and modes: small whole numbers.
constexpr SettingRange kSettingCode{0.0, 100.0};
// The eight places a floating view docks at.
constexpr SettingRange kSettingDock{1.0, 8.0};
// Any finite number: the reader keeps it in its own range.
constexpr SettingRange kSettingFinite{};

} // namespace

QHash<QString, TQUserDefaults::NumberRange> TQSettingRanges::numberRanges()
{
    return {
        // The main window, its browser and presentations.
        {QStringLiteral("SidebarWidth"), {0.0, 4096.0}},
        {QStringLiteral("ThumbnailHeight"), kSettingFinite},
        {QStringLiteral("BrowserViewMode"), {1.0, 2.0}},
        {QStringLiteral("LegendDockChoice"), kSettingDock},
        {QStringLiteral("AnimationTimePerFile"), {0.5, 3600.0}},
        {QStringLiteral("AnimationTimePerStructure"), {0.001, 3600.0}},
        // A structure's display.
        {QStringLiteral("ModelType"), {1.0, 6.0}},
        {QStringLiteral("SurfaceType"), kSettingCode},
        {QStringLiteral("SurfaceStyle"), kSettingCode},
        {QStringLiteral("SurfaceProbeRadius"), kSettingRadius},
        {QStringLiteral("SurfaceOpacity"), kSettingUnit},
        {QStringLiteral("AtomLabelType"), kSettingCode},
        {QStringLiteral("AtomLabelPosition"), kSettingCode},
        {QStringLiteral("AtomLabelFontSize"), kSettingFontSize},
        {QStringLiteral("MinBallAndStickSphereRadius"), kSettingRadius},
        {QStringLiteral("BallAndStickSphereRadiusFrac"), kSettingRadius},
        {QStringLiteral("BondRadiusFrac"), kSettingRadius},
        {QStringLiteral("StickRadiusFrac"), kSettingRadius},
        {QStringLiteral("ThinBondRadiusFrac"), kSettingRadius},
        {QStringLiteral("EllipsoidProbability"), {0.01, 0.99}},
        {QStringLiteral("EllipsoidSphereRadius"), kSettingRadius},
        {QStringLiteral("MaxPolyhedralOutOfPlaneTolerance"), kSettingUnit},
        {QStringLiteral("AtomBondLineWidth"), kSettingLineWidth},
        {QStringLiteral("LatticePlaneEdgeWidth"), kSettingLineWidth},
        {QStringLiteral("SphereTranslucency"), kSettingUnit},
        {QStringLiteral("SphereStyle"), kSettingCode},
        {QStringLiteral("EllipsoidStyle"), kSettingCode},
        {QStringLiteral("PolyStyle"), kSettingCode},
        {QStringLiteral("AnionPolyStyle"), kSettingCode},
        {QStringLiteral("PolyFrameStyle"), kSettingCode},
        {QStringLiteral("PolyFrameWidth"), kSettingLineWidth},
        {QStringLiteral("PolyTranslucency"), kSettingUnit},
        {QStringLiteral("BondStyle"), kSettingCode},
        {QStringLiteral("BondRadius"), kSettingRadius},
        // The scene settings.
        {QStringLiteral("BackPictureLayout"), kSettingCode},
        {QStringLiteral("BackGradientScale"), {0.0, 100.0}},
        {QStringLiteral("BackGradientAngle"), {-360.0, 360.0}},
        {QStringLiteral("BackGradientStyle"), kSettingCode},
        {QStringLiteral("AmbientIntensity"), kSettingIntensity},
        {QStringLiteral("PointIntensity1"), kSettingIntensity},
        {QStringLiteral("PointIntensity2"), kSettingIntensity},
        {QStringLiteral("PointIntensity3"), kSettingIntensity},
        {QStringLiteral("PointIntensity4"), kSettingIntensity},
        {QStringLiteral("DepthOpacityLower"), kSettingUnit},
        {QStringLiteral("DepthOpacityUpper"), kSettingUnit},
        {QStringLiteral("DepthBaseLower"), kSettingUnit},
        {QStringLiteral("DepthBaseUpper"), kSettingUnit},
        {QStringLiteral("DepthPlateauLower"), {-10.0, 10.0}},
        {QStringLiteral("DepthPlateauUpper"), {-10.0, 10.0}},
        {QStringLiteral("ViewDistance"), {0.01, 1.0e6}},
        {QStringLiteral("StereoMode"), kSettingCode},
        {QStringLiteral("StereoSeparation"), {-100.0, 100.0}},
        {QStringLiteral("StereoStandout"), {-100.0, 100.0}},
        // The unit-cell frame and the axes.
        {QStringLiteral("UnitCellFrameStyle"), kSettingCode},
        {QStringLiteral("UnitCellFrameWidth"), kSettingLineWidth},
        {QStringLiteral("UnitCellFaceOpacity"), kSettingUnit},
        {QStringLiteral("AxesInsetAmount"), kSettingScreenLength},
        {QStringLiteral("AxesShaftLengthFactor"), {0.01, 100.0}},
        {QStringLiteral("AxesWidthFactor"), {0.01, 100.0}},
        {QStringLiteral("AxesFontSize"), kSettingFontSize},
        {QStringLiteral("AxialVectorType"), kSettingCode},
        {QStringLiteral("AxialVectorPosition"), kSettingCode},
        // Volumetric data.
        {QStringLiteral("VolumeDisplayMode"), {0.0, 5.0}},
        {QStringLiteral("VolumeColorScale"), {1.0, 15.0}},
        {QStringLiteral("VolumeOpacity"), kSettingUnit},
        {QStringLiteral("VolumeMinThreshold"), kSettingUnit},
        {QStringLiteral("VolumeMaxThreshold"), kSettingUnit},
        {QStringLiteral("VolumePointSize"), kSettingLineWidth},
        // The scale bar.
        {QStringLiteral("ScalebarDockChoice"), kSettingDock},
        {QStringLiteral("ScalebarFontSize"), kSettingFontSize},
        {QStringLiteral("ScaleBarGuideLength"), {1.0, 10000.0}},
        {QStringLiteral("ScaleBarThickness"), kSettingScreenLength},
        {QStringLiteral("ScaleBarInsetAmount"), kSettingScreenLength},
    };
}
