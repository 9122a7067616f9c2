// The scene records of a structure record: scene settings ("PLOT") with the
// background gradient ("BGrd"), the axes triad ("AXES"), and for crystals the
// unit-cell frame ("CELF") and the general equivalent positions ("GEPS").
#include "document/ElementListDecoding.h"
#include "document/TQDataLoader.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "foundation/TQScreen.h"
#include "model/TQCrystalAxes.h"
#include "model/TQSymmetryOperator.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQUserDefaults.h"
#include "display/TQGradient.h"
#include "display/TQPlotSpecs.h"

namespace {

// Each setter runs whether or not its tag is stored, so a missing tag replaces the new object's
// own value with the fallback used here. Spotlight 1 and the ambient light fall back to on, so a
// record without any lighting tags still names those two as its lights.
void applyLighting(const TQDecoder &record, TQPlotSpecs &specs)
{
    specs.setUseSpotlight1(record.decodeBoolForKey_default("Sp1?", true));
    specs.setLightDirection1(record.decodeVectorForKey("VEC1"));
    specs.setPointIntensity1(record.decodeDoubleForKey("ISp1"));
    specs.setUseSpotlight2(record.decodeBoolForKey("Sp2?"));
    specs.setLightDirection2(record.decodeVectorForKey("VEC2"));
    specs.setPointIntensity2(record.decodeDoubleForKey("ISp2"));
    specs.setUseSpotlight3(record.decodeBoolForKey("Sp3?"));
    // Lights 3 and 4 have fallbacks of their own, (-1, -1, -1) and (1, 1, -1) at intensity 0.5. A
    // record that switches one on without saying more still gives it a direction that is not the
    // zero vector.
    specs.setLightDirection3(record.decodeVectorForKey_default("VEC3", VectorRec(-1.0, -1.0, -1.0)));
    specs.setPointIntensity3(record.decodeDoubleForKey_default("ISp3", 0.5));
    specs.setUseSpotlight4(record.decodeBoolForKey("Sp4?"));
    specs.setLightDirection4(record.decodeVectorForKey_default("VEC4", VectorRec(1.0, 1.0, -1.0)));
    specs.setPointIntensity4(record.decodeDoubleForKey_default("ISp4", 0.5));
    specs.setUseAmbientLighting(record.decodeBoolForKey_default("Amb?", true));
    specs.setAmbientIntensity(record.decodeDoubleForKey("IAmb"));
}

// These numbers are handed on as stored. finishStructure calls updateDepthFadingRange only after
// the element lists are in place, so the fading limits read here are the state that step starts
// from.
void applyDepthAndStereo(const TQDecoder &record, TQPlotSpecs &specs)
{
    specs.setUseDepthFading(record.decodeBoolForKey("FAD?"));
    specs.setDepthOpacityLower(record.decodeDoubleForKey("DOpL"));
    specs.setDepthOpacityUpper(record.decodeDoubleForKey("DOpU"));
    specs.setDepthBaseLower(record.decodeDoubleForKey("DBsL"));
    specs.setDepthBaseUpper(record.decodeDoubleForKey("DBsU"));
    specs.setDepthPlateauLower(record.decodeDoubleForKey("DPlL"));
    specs.setDepthPlateauUpper(record.decodeDoubleForKey("DPlU"));
    specs.setUsePerspective(record.decodeBoolForKey("PRS?"));
    specs.setViewDistance(record.decodeDoubleForKey("DIST"));
    specs.setStereoMode(record.decodeIntForKey("StM#"));
    specs.setUseRedBlueGreyscale(record.decodeBoolForKey("Gry?"));
    specs.setUseStereo(record.decodeBoolForKey("Ste?"));
    specs.setStereoSeparation(record.decodeDoubleForKey("StSp"));
    specs.setStereoStandout(record.decodeDoubleForKey("StSt"));
    specs.setStereoRotation(record.decodeDoubleForKey("StRo"));
}

// The gradient is decoded even when "BGr?" is off, so its colours survive in the specs for a later
// switch. decodeGradientWithData gives an object for an absent "BGrd" too.
void applyBackground(const TQDecoder &record, TQPlotSpecs &specs)
{
    specs.setUseBackGradient(record.decodeBoolForKey("BGr?"));
    specs.setBackGradient(TQDocumentImporter::decodeGradientWithData(record.dataForKey("BGrd")));
    specs.setBackColorRec(record.legacyDecodeColorRecForKey("BCOL"));
    specs.setBackPictureLayout(record.decodeIntForKey("BPL#"));
    // The gradient above is read from a view and done with at once. The picture stays in the specs
    // after decoding, so it is taken as a copy that does not depend on the record's bytes.
    specs.setBackPictureData(record.copyDataForKey("BPIC"));
    specs.setShowGrid(record.decodeBoolForKey("*GRD"));
}

} // namespace

// An absent payload returns the object with its own initial values, while a present but sparse
// record overwrites them with the record's fallbacks. The stored scale is multiplied by the
// screen's factor: 40 on a screen with factor 2 becomes 80, and a missing scale stays 0 whatever
// the factor, so 0 keeps its special meaning.
std::shared_ptr<TQPlotSpecs> TQDocumentImporter::decodePlotSpecsWithData(const std::optional<QByteArrayView> &data)
{
    auto specs = TQPlotSpecs::create();
    if (!data)
        return specs;
    const TQDecoder record(*data);
    // A record without a scale leaves 0: the view fits the structure then.
    specs->setScale(record.decodeDoubleForKey("SCAL") * TQScreen::backingScaleFactor());
    applyLighting(record, *specs);
    applyDepthAndStereo(record, *specs);
    applyBackground(record, *specs);
    return specs;
}

// Serves the "BGrd" record nested in "PLOT". The "SCAL" read here belongs to the gradient and,
// unlike the tag of the same name in the plot record, is not multiplied by the backing scale
// factor.
std::shared_ptr<TQGradient> TQDocumentImporter::decodeGradientWithData(const std::optional<QByteArrayView> &data)
{
    auto gradient = TQGradient::create();
    if (!data)
        return gradient;
    const TQDecoder record(*data);
    gradient->setStartColor(record.legacyDecodeColorRecForKey("COL1"));
    gradient->setStopColor(record.legacyDecodeColorRecForKey("COL2"));
    gradient->setScale(record.decodeDoubleForKey("SCAL"));
    gradient->setAngle(record.decodeDoubleForKey("ANGL"));
    gradient->setStyle(record.decodeIntForKey("STYL"));
    return gradient;
}

// Merges two sources: the record gives visibility, colours and material, the preferences give the
// rest. The early return comes before either is read, so axes without a payload keep the new
// object's own values and do not pick up the preferences.
std::shared_ptr<TQCrystalAxes> TQDocumentImporter::decodeAxesWithData(const std::optional<QByteArrayView> &data)
{
    auto axes = TQCrystalAxes::create();
    if (!data)
        return axes;
    const TQDecoder record(*data);
    axes->setShow(record.decodeBoolForKey("SHOW"));
    axes->setXColorRec(record.legacyDecodeColorRecForKey("XCOL"));
    axes->setYColorRec(record.legacyDecodeColorRecForKey("YCOL"));
    axes->setZColorRec(record.legacyDecodeColorRecForKey("ZCOL"));
    // A record without "REFL" gets the material defined for axes, not the decoder's general
    // fallback.
    axes->setReflectivityRec(
        record.decodeReflectivityRecForKey_default("REFL", TQCrystalAxes::defaultReflectivityRec()));
    // Documents do not store the rest: it follows the user's preferences.
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    axes->setShowCones(defaults.boolForKey(TQCrystalAxes::showAxesConesKey));
    axes->setShowLabels(defaults.boolForKey(TQCrystalAxes::showAxesLabelsKey));
    axes->setFitSnugly(defaults.boolForKey(TQCrystalAxes::fitAxesSnuglyKey));
    axes->setInsetAmount(defaults.doubleForKey(TQCrystalAxes::axesInsetAmountKey));
    axes->setShaftLengthFactor(defaults.doubleForKey(TQCrystalAxes::axesShaftLengthFactorKey));
    axes->setWidthFactor(defaults.doubleForKey(TQCrystalAxes::axesWidthFactorKey));
    axes->setFontName(defaults.stringForKey(TQCrystalAxes::axesFontNameKey));
    axes->setFontSize(defaults.doubleForKey(TQCrystalAxes::axesFontSizeKey));
    axes->setType(int(defaults.integerForKey(TQCrystalAxes::axialVectorTypeKey)));
    // The position comes from neither the record nor the preferences; 4 is the lower-left corner.
    axes->setPosition(4);
    return axes;
}

// Unlike the plot, gradient and axes decoders, this one answers an absent payload with null, which
// readCrystalSettings passes straight to the crystal. Code that uses a crystal's frame has to
// allow for that.
std::shared_ptr<TQUnitCellFrame> TQDocumentImporter::decodeCellFrameWithData(const std::optional<QByteArrayView> &data)
{
    if (!data)
        return nullptr;
    auto frame = TQUnitCellFrame::create();
    const TQDecoder record(*data);
    frame->setShow(record.decodeBoolForKey("SHOW"));
    frame->setSingle(record.decodeBoolForKey("SNG?"));
    frame->setStyle(record.decodeIntForKey("STYL"));
    frame->setUseOverlapCorrection(record.decodeBoolForKey("OVL?"));
    frame->setEmphasizeFrontEdges(record.decodeBoolForKey("EFE?"));
    frame->setShowLabels(record.decodeBoolForKey("*LBL"));
    frame->setLineWidth(record.decodeDoubleForKey("WDTH"));
    // A default QColor is invalid in Qt, so a missing line or face colour can still be told from a
    // stored black through isValid().
    frame->setLineColor(record.legacyDecodeColorForKey("LCol").value_or(QColor()));
    frame->setFillFaces(record.decodeBoolForKey("FIL?"));
    frame->setFaceColor(record.legacyDecodeColorForKey("FCol").value_or(QColor()));
    frame->setFaceOpacity(record.decodeDoubleForKey("FOpc"));
    return frame;
}

// One operator takes 60 bytes: nine i32 (36) and three f64 (24). A count of 3 over a payload of
// 150 bytes has 146 left after the count, enough for two whole operators, and those two are
// returned.
TQDocumentImporter::ElementArray<TQSymmetryOperator>
TQDocumentImporter::decodeGepsWithData(const std::optional<QByteArrayView> &data)
{
    TQDataLoader loader;
    if (!data || !loader.initWithData(*data))
        return nullptr;
    const std::uint32_t count = loader.getFourBytes();
    if (count == 0)
        return nullptr;
    // The vector grows as operators arrive and is not sized from the count, so a damaged count in
    // the billions reserves nothing; the loop ends at the first operator the payload cannot fill.
    std::vector<std::shared_ptr<TQSymmetryOperator>> operators;
    for (std::uint32_t k = 0; k < count; ++k) {
        IntMatrixRec rotation;
        for (int row = 0; row < 3; ++row) {
            // The matrix is stored row by row; swapping the loops would transpose every rotation.
            for (int column = 0; column < 3; ++column)
                rotation.m[row][column] = loader.getInt();
        }
        const VectorRec translation = loader.getVectorRec();
        // Tested once per operator, after its last value. The reads before it may already have run
        // past the end, so this has to stay ahead of the push_back to keep a half-read operator
        // out of the list.
        if (loader.overrun())
            break;
        auto symmetryOperator = TQSymmetryOperator::create();
        symmetryOperator->setRot(rotation);
        symmetryOperator->setTrans(translation);
        operators.push_back(std::move(symmetryOperator));
    }
    // When the very first operator is cut off, the result is an empty list and not null: null is
    // kept for an absent or unloadable payload and for a count of 0.
    return std::make_shared<const std::vector<std::shared_ptr<TQSymmetryOperator>>>(std::move(operators));
}
