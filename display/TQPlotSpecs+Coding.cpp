// Keyed coding of the scene settings: the settings only, never the values
// the engine writes while it draws.
#include "display/TQPlotSpecs.h"

#include "foundation/RecordCoding.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

// Each setting goes out under its own lower-case key, a different set of names from the
// capitalised user-default keys such as "UseStereo". initWithCoder looks values up by the same
// strings, so a key or value type changed here must change there too, and documents already
// written keep the old name. The order of the calls does not matter for keyed values.
void TQPlotSpecs::encodeWithCoder(TQKeyedArchiver &coder) const
{
    coder.encodeDouble(scale(), QStringLiteral("scale"));
    // Lights count from 1 because the number becomes part of the key: light 2 writes
    // "useSpotlight2", "lightDirection2" and "pointIntensity2". Renumbering the lights would
    // attach stored values to the wrong light.
    for (int light = 1; light <= kLightCount; ++light) {
        coder.encodeBool(useSpotlight(light), lightKey("useSpotlight", light));
        encodeVectorRec(coder, lightKey("lightDirection", light), lightDirection(light));
        coder.encodeDouble(pointIntensity(light), lightKey("pointIntensity", light));
    }
    coder.encodeBool(useAmbientLighting(), QStringLiteral("useAmbientLighting"));
    coder.encodeDouble(ambientIntensity(), QStringLiteral("ambientIntensity"));
    coder.encodeBool(useDepthFading(), QStringLiteral("useDepthFading"));
    coder.encodeDouble(depthOpacityLower(), QStringLiteral("depthOpacityLower"));
    coder.encodeDouble(depthOpacityUpper(), QStringLiteral("depthOpacityUpper"));
    coder.encodeDouble(depthBaseLower(), QStringLiteral("depthBaseLower"));
    coder.encodeDouble(depthBaseUpper(), QStringLiteral("depthBaseUpper"));
    coder.encodeDouble(depthPlateauLower(), QStringLiteral("depthPlateauLower"));
    coder.encodeDouble(depthPlateauUpper(), QStringLiteral("depthPlateauUpper"));
    coder.encodeBool(usePerspective(), QStringLiteral("usePerspective"));
    coder.encodeDouble(viewDistance(), QStringLiteral("viewDistance"));
    coder.encodeBool(useStereo(), QStringLiteral("useStereo"));
    coder.encodeBool(useRedBlueGreyscale(), QStringLiteral("useRedBlueGreyscale"));
    coder.encodeInt32(stereoMode(), QStringLiteral("stereoMode"));
    coder.encodeDouble(stereoSeparation(), QStringLiteral("stereoSeparation"));
    coder.encodeDouble(stereoStandout(), QStringLiteral("stereoStandout"));
    coder.encodeBool(useBackGradient(), QStringLiteral("useBackGradient"));
    // The gradient is loaded once into a local, so the test and the encoding see the same object
    // even if another thread replaces it in between. Without a gradient the key is left out.
    if (const std::shared_ptr<TQGradient> gradient = backGradient())
        coder.encodeObject(gradient, QStringLiteral("backGradient"));
    encodeColorRec(coder, QStringLiteral("backColorRec"), backColorRec());
    coder.encodeInt32(backPictureLayout(), QStringLiteral("backPictureLayout"));
    // A missing picture writes no key at all, which keeps it distinct from picture data that is
    // present but empty. The decoder relies on that difference.
    if (const std::optional<QByteArray> picture = backPictureData())
        coder.encodeData(*picture, QStringLiteral("backPictureData"));
    coder.encodeBool(showGrid(), QStringLiteral("showGrid"));
}

// Mirrors encodeWithCoder key by key through the ordinary setters. The saved depth bases and
// opacities are not part of the archive, so call saveDepthProfile on a decoded object before
// setDepthZoomAmount, which works from them.
void TQPlotSpecs::initWithCoder(TQKeyedUnarchiver &coder)
{
    setScale(coder.decodeDoubleForKey(QStringLiteral("scale")));
    for (int light = 1; light <= kLightCount; ++light) {
        setUseSpotlight(light, coder.decodeBoolForKey(lightKey("useSpotlight", light)));
        setLightDirection(light, decodeVectorRec(coder, lightKey("lightDirection", light)));
        setPointIntensity(light, coder.decodeDoubleForKey(lightKey("pointIntensity", light)));
    }
    setUseAmbientLighting(coder.decodeBoolForKey(QStringLiteral("useAmbientLighting")));
    setAmbientIntensity(coder.decodeDoubleForKey(QStringLiteral("ambientIntensity")));
    setUseDepthFading(coder.decodeBoolForKey(QStringLiteral("useDepthFading")));
    setDepthOpacityLower(coder.decodeDoubleForKey(QStringLiteral("depthOpacityLower")));
    setDepthOpacityUpper(coder.decodeDoubleForKey(QStringLiteral("depthOpacityUpper")));
    setDepthBaseLower(coder.decodeDoubleForKey(QStringLiteral("depthBaseLower")));
    setDepthBaseUpper(coder.decodeDoubleForKey(QStringLiteral("depthBaseUpper")));
    setDepthPlateauLower(coder.decodeDoubleForKey(QStringLiteral("depthPlateauLower")));
    setDepthPlateauUpper(coder.decodeDoubleForKey(QStringLiteral("depthPlateauUpper")));
    setUsePerspective(coder.decodeBoolForKey(QStringLiteral("usePerspective")));
    setViewDistance(coder.decodeDoubleForKey(QStringLiteral("viewDistance")));
    setUseStereo(coder.decodeBoolForKey(QStringLiteral("useStereo")));
    setUseRedBlueGreyscale(coder.decodeBoolForKey(QStringLiteral("useRedBlueGreyscale")));
    setStereoMode(coder.decodeInt32ForKey(QStringLiteral("stereoMode")));
    setStereoSeparation(coder.decodeDoubleForKey(QStringLiteral("stereoSeparation")));
    setStereoStandout(coder.decodeDoubleForKey(QStringLiteral("stereoStandout")));
    setUseBackGradient(coder.decodeBoolForKey(QStringLiteral("useBackGradient")));
    // The key is absent when the encoded object had no gradient. The useBackGradient flag is coded
    // separately, so code that finds the flag on must still check the pointer.
    setBackGradient(coder.decodeObjectOfClass<TQGradient>(QStringLiteral("backGradient")));
    setBackColorRec(decodeColorRec(coder, QStringLiteral("backColorRec")));
    setBackPictureLayout(coder.decodeInt32ForKey(QStringLiteral("backPictureLayout")));
    // The presence of the key is tested first, since an empty byte array and no picture are
    // different states of the optional.
    if (coder.containsValueForKey(QStringLiteral("backPictureData")))
        setBackPictureData(coder.decodeDataForKey(QStringLiteral("backPictureData")));
    else
        setBackPictureData(std::nullopt);
    setShowGrid(coder.decodeBoolForKey(QStringLiteral("showGrid")));
}
