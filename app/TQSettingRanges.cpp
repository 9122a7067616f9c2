/*
 * Pairs the key of each listed numeric setting with the lowest and highest number it may hold, and
 * hands the table out as one hash. Kinds of number that recur, such as fractions, radii, line
 * widths and style codes, take named constants, so changing one constant moves the bounds of every
 * setting that uses it. Settings with bounds of their own have the pair written straight into the
 * table. The keys are borrowed from the classes that own the settings, hence the includes from
 * across the program. No stored value is read or corrected here.
 */
#include "app/TQSettingRanges.h"

#include "app/TQWindowController.h"
#include "display/TQPlotSpecs.h"
#include "display/TQVolumetricDataset.h"
#include "document/TQWindowState.h"
#include "library/TQCollectionViewController.h"
#include "model/TQAtomDescriptor.h"
#include "model/TQBond.h"
#include "model/TQCrystalAxes.h"
#include "model/TQUnitCellFrame.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"
#include "view/TQScaleBar.h"
#include "view/TQStructureWindowController.h"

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

// Each call builds a fresh hash, so a caller may change its copy without touching another's. The
// keys are read when the function runs rather than into a file-level table, so call it after the
// program's static objects have been set up. A new numeric setting needs a row here to be bounded
// by this table. Its factory value has to lie inside the range, because that value is what an
// out-of-range number falls back to.
QHash<QString, TQUserDefaults::NumberRange> TQSettingRanges::numberRanges()
{
    // Both ends belong to a range: docks run from 1 to 8, so 8 is kept while 0 and 9 are not. Some
    // lower ends stay above zero on purpose: the view distance starts at 0.01. The ellipsoid
    // probability stops at 0.99, since a probability of 1 has no ellipsoid of finite size.
    // Gradient angles and stereo separations may be negative. Each row bounds one number by
    // itself, so a lower and an upper depth opacity can both pass whatever their order. Row order
    // has no effect, as QHash keeps none.
    return {
        // The main window, its browser and presentations.
        {TQWindowController::sidebarWidthKey, {0.0, 4096.0}},
        {TQCollectionViewController::thumbnailHeightKey, kSettingFinite},
        {TQWindowController::browserViewModeKey, {1.0, 2.0}},
        {TQWindowState::legendDockChoiceKey, kSettingDock},
        {TQStructureWindowController::animationTimePerFileKey, {0.5, 3600.0}},
        {TQWindowState::animationTimePerStructureKey, {0.001, 3600.0}},
        // A structure's display.
        {TQStructure::modelTypeKey, {1.0, 6.0}},
        {TQStructure::surfaceTypeKey, kSettingCode},
        {TQStructure::surfaceStyleKey, kSettingCode},
        {TQStructure::surfaceProbeRadiusKey, kSettingRadius},
        {TQStructure::surfaceOpacityKey, kSettingUnit},
        {TQStructure::atomLabelTypeKey, kSettingCode},
        {TQStructure::atomLabelPositionKey, kSettingCode},
        {TQStructure::atomLabelFontSizeKey, kSettingFontSize},
        {TQStructure::minBallAndStickSphereRadiusKey, kSettingRadius},
        {TQStructure::ballAndStickSphereRadiusFracKey, kSettingRadius},
        {TQStructure::bondRadiusFracKey, kSettingRadius},
        {TQStructure::stickRadiusFracKey, kSettingRadius},
        {TQStructure::thinBondRadiusFracKey, kSettingRadius},
        {TQStructure::ellipsoidProbabilityKey, {0.01, 0.99}},
        {TQStructure::ellipsoidSphereRadiusKey, kSettingRadius},
        {TQStructure::maxPolyhedralOutOfPlaneToleranceKey, kSettingUnit},
        {TQStructure::atomBondLineWidthKey, kSettingLineWidth},
        {TQStructure::latticePlaneEdgeWidthKey, kSettingLineWidth},
        {TQStructure::sphereTranslucencyKey, kSettingUnit},
        {TQAtomDescriptor::sphereStyleKey, kSettingCode},
        {TQAtomDescriptor::ellipsoidStyleKey, kSettingCode},
        {TQAtomDescriptor::polyStyleKey, kSettingCode},
        {TQAtomDescriptor::anionPolyStyleKey, kSettingCode},
        {TQPolyhedron::polyFrameStyleKey, kSettingCode},
        {TQPolyhedron::polyFrameWidthKey, kSettingLineWidth},
        {TQPolyhedron::polyTranslucencyKey, kSettingUnit},
        {TQBond::bondStyleKey, kSettingCode},
        {TQBond::bondRadiusKey, kSettingRadius},
        // The scene settings.
        {TQPlotSpecs::backPictureLayoutKey, kSettingCode},
        {TQPlotSpecs::backGradientScaleKey, {0.0, 100.0}},
        {TQPlotSpecs::backGradientAngleKey, {-360.0, 360.0}},
        {TQPlotSpecs::backGradientStyleKey, kSettingCode},
        {TQPlotSpecs::ambientIntensityKey, kSettingIntensity},
        {TQPlotSpecs::pointIntensityKey(1), kSettingIntensity},
        {TQPlotSpecs::pointIntensityKey(2), kSettingIntensity},
        {TQPlotSpecs::pointIntensityKey(3), kSettingIntensity},
        {TQPlotSpecs::pointIntensityKey(4), kSettingIntensity},
        {TQPlotSpecs::depthOpacityLowerKey, kSettingUnit},
        {TQPlotSpecs::depthOpacityUpperKey, kSettingUnit},
        {TQPlotSpecs::depthBaseLowerKey, kSettingUnit},
        {TQPlotSpecs::depthBaseUpperKey, kSettingUnit},
        {TQPlotSpecs::depthPlateauLowerKey, {-10.0, 10.0}},
        {TQPlotSpecs::depthPlateauUpperKey, {-10.0, 10.0}},
        {TQPlotSpecs::viewDistanceKey, {0.01, 1.0e6}},
        {TQPlotSpecs::stereoModeKey, kSettingCode},
        {TQPlotSpecs::stereoSeparationKey, {-100.0, 100.0}},
        {TQPlotSpecs::stereoStandoutKey, {-100.0, 100.0}},
        // The unit-cell frame and the axes.
        {TQUnitCellFrame::unitCellFrameStyleKey, kSettingCode},
        {TQUnitCellFrame::unitCellFrameWidthKey, kSettingLineWidth},
        {TQUnitCellFrame::unitCellFaceOpacityKey, kSettingUnit},
        {TQCrystalAxes::axesInsetAmountKey, kSettingScreenLength},
        {TQCrystalAxes::axesShaftLengthFactorKey, {0.01, 100.0}},
        {TQCrystalAxes::axesWidthFactorKey, {0.01, 100.0}},
        {TQCrystalAxes::axesFontSizeKey, kSettingFontSize},
        {TQCrystalAxes::axialVectorTypeKey, kSettingCode},
        {TQCrystalAxes::axialVectorPositionKey, kSettingCode},
        // Volumetric data.
        {TQVolumetricDataset::volumeDisplayModeKey, {0.0, 5.0}},
        {TQVolumetricDataset::volumeColorScaleKey, {1.0, 15.0}},
        {TQVolumetricDataset::volumeOpacityKey, kSettingUnit},
        {TQVolumetricDataset::volumeMinThresholdKey, kSettingUnit},
        {TQVolumetricDataset::volumeMaxThresholdKey, kSettingUnit},
        {TQVolumetricDataset::volumePointSizeKey, kSettingLineWidth},
        // The scale bar.
        {TQScaleBar::scaleBarDockChoiceKey, kSettingDock},
        {TQScaleBar::scaleBarFontSizeKey, kSettingFontSize},
        {TQScaleBar::scaleBarGuideLengthKey, {1.0, 10000.0}},
        {TQScaleBar::scaleBarThicknessKey, kSettingScreenLength},
        {TQScaleBar::scaleBarInsetAmountKey, kSettingScreenLength},
    };
}
