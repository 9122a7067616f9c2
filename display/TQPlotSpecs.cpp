/*
 * Creates and copies the scene settings, checks light numbers, converts the background colours and
 * slides the depth-fading profile. A new object is all zeros until init loads the user defaults,
 * or initWithPlotSpecs takes over another object's settings. The depth zoom depends on shared
 * state: saveDepthProfile records the bases and opacities, and setDepthZoomAmount then shifts the
 * saved bases and derives the visible values from them. Save again after editing a base or opacity
 * directly, or the next zoom overwrites the edit.
 */
#include "display/TQPlotSpecs.h"

#include "foundation/RecordConversions.h"
#include "platform/TQInternalInconsistency.h"

#include <algorithm>

// Maps light 1 to 4 onto array slot 0 to 3 and throws for anything else, since std::array does not
// check its index.
int TQPlotSpecs::lightIndex(int light)
{
    if (light < 1 || light > kLightCount)
        throw TQInternalInconsistency(QStringLiteral("TQPlotSpecs has no light %1").arg(light));
    return light - 1;
}

// The first arg call fills %1 with the name and the second fills %2 with the number:
// "PointIntensity" and 2 give "PointIntensity2". The name must not contain a place marker itself.
QString TQPlotSpecs::lightKey(const char *name, int light)
{
    return QStringLiteral("%1%2").arg(QLatin1String(name)).arg(light);
}

void TQPlotSpecs::init()
{
    setScale(50.0);
    loadDefaults();
    // Fixed starting values for setDepthZoomAmount, not taken from the settings just loaded;
    // saveDepthProfile replaces them with the current ones.
    m_saveDepthBaseUpper.store(1.0);
    m_saveDepthOpacityUpper.store(0.0);
    m_saveDepthBaseLower.store(0.0);
    m_saveDepthOpacityLower.store(0.0);
}

void TQPlotSpecs::initWithPlotSpecs(const TQPlotSpecs &other)
{
    setScale(other.scale());
    for (int light = 1; light <= kLightCount; ++light) {
        setUseSpotlight(light, other.useSpotlight(light));
        setLightDirection(light, other.lightDirection(light));
        setPointIntensity(light, other.pointIntensity(light));
    }
    setUseAmbientLighting(other.useAmbientLighting());
    setAmbientIntensity(other.ambientIntensity());
    setUseDepthFading(other.useDepthFading());
    setDepthOpacityLower(other.depthOpacityLower());
    setDepthOpacityUpper(other.depthOpacityUpper());
    setDepthBaseLower(other.depthBaseLower());
    setDepthBaseUpper(other.depthBaseUpper());
    setDepthPlateauLower(other.depthPlateauLower());
    setDepthPlateauUpper(other.depthPlateauUpper());
    setUsePerspective(other.usePerspective());
    setViewDistance(other.viewDistance());
    setUseStereo(other.useStereo());
    setUseRedBlueGreyscale(other.useRedBlueGreyscale());
    setStereoMode(other.stereoMode());
    setStereoSeparation(other.stereoSeparation());
    setStereoStandout(other.stereoStandout());
    setUseBackGradient(other.useBackGradient());
    const std::shared_ptr<TQGradient> gradient = other.backGradient();
    // The gradient is mutable, so sharing it would let setGradientStartColor on one object
    // recolour the other.
    setBackGradient(gradient ? gradient->copy() : nullptr);
    setBackColorRec(other.backColorRec());
    setBackPictureLayout(other.backPictureLayout());
    setBackPictureData(other.backPictureData());
    setShowGrid(other.showGrid());
}

std::shared_ptr<TQPlotSpecs> TQPlotSpecs::create()
{
    auto specs = std::make_shared<TQPlotSpecs>();
    specs->init();
    return specs;
}

// Skips init, so no user defaults are read. The saved depth values stay zero; call
// saveDepthProfile on the copy before zooming it.
std::shared_ptr<TQPlotSpecs> TQPlotSpecs::copy() const
{
    auto specs = std::make_shared<TQPlotSpecs>();
    specs->initWithPlotSpecs(*this);
    return specs;
}

QColor TQPlotSpecs::backColor() const
{
    return colorFromColorRec(backColorRec());
}

void TQPlotSpecs::setBackColor(const QColor &color)
{
    setBackColorRec(colorRecFromColor(color));
}

// The getter is passed as a member pointer so that both colours share the fallback for a missing
// gradient, a grey of two thirds.
QColor TQPlotSpecs::gradientColor(ColorRec (TQGradient::*color)() const) const
{
    const std::shared_ptr<TQGradient> gradient = backGradient();
    if (!gradient)
        return QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f);
    return colorFromColorRec(((*gradient).*color)());
}

QColor TQPlotSpecs::gradientStartColor() const
{
    return gradientColor(&TQGradient::startColor);
}

QColor TQPlotSpecs::gradientStopColor() const
{
    return gradientColor(&TQGradient::stopColor);
}

// Edits the gradient in place, so every holder of the same object sees the new colour.
void TQPlotSpecs::setGradientStartColor(const QColor &color)
{
    if (const std::shared_ptr<TQGradient> gradient = backGradient())
        gradient->setStartColor(colorRecFromColor(color));
}

void TQPlotSpecs::setGradientStopColor(const QColor &color)
{
    if (const std::shared_ptr<TQGradient> gradient = backGradient())
        gradient->setStopColor(colorRecFromColor(color));
}

void TQPlotSpecs::saveDepthProfile()
{
    m_saveDepthBaseUpper.store(depthBaseUpper());
    m_saveDepthOpacityUpper.store(depthOpacityUpper());
    m_saveDepthBaseLower.store(depthBaseLower());
    m_saveDepthOpacityLower.store(depthOpacityLower());
}

// The width is the distance the plateau can travel, 1 minus its length. With the plateau at 0.4 to
// 0.6 it is 0.8, and the amount is (1 - 0.6) / 0.8 = 0.5. A plateau that fills the range cannot
// move and gives 0, which also avoids dividing by zero.
double TQPlotSpecs::depthZoomAmount() const
{
    const double plateauUpper = depthPlateauUpper();
    const double width = depthPlateauLower() - plateauUpper + 1.0;
    return width > 0.0 ? (1.0 - plateauUpper) / width : 0.0;
}

void TQPlotSpecs::setDepthZoomAmount(double amount)
{
    const double width = depthPlateauLower() - depthPlateauUpper() + 1.0;
    // The shift is relative to the present plateau. From 0.8 to 1.0 with amount 0.5 it is 1 - 0.4
    // - 1 = -0.4, moving the plateau to 0.4 to 0.6.
    const double shift = 1.0 - width * amount - depthPlateauUpper();
    const double plateauLower = depthPlateauLower() + shift;
    const double plateauUpper = depthPlateauUpper() + shift;
    setDepthPlateauLower(plateauLower);
    setDepthPlateauUpper(plateauUpper);

    // The moved bases are saved back because the next shift starts from the new plateau. They may
    // lie outside 0 to 1: a lower base of 0 becomes -0.4 here, and returning to amount 0 shifts it
    // by 0.4 back to 0.
    const double baseUpper = std::max(0.0, saveDepthBaseUpper() + shift);
    const double baseLower = std::min(1.0, saveDepthBaseLower() + shift);
    m_saveDepthBaseUpper.store(baseUpper);
    m_saveDepthBaseLower.store(baseLower);

    const double savedOpacityUpper = saveDepthOpacityUpper();
    // A base beyond the range is drawn at its edge, with the opacity the ramp has there. For base
    // 1.1, plateau 0.9 and saved opacity 0 that is 0.1 / 0.2 = 0.5.
    if (baseUpper > 1.0) {
        setDepthBaseUpper(1.0);
        setDepthOpacityUpper(savedOpacityUpper
                             + (baseUpper - 1.0) * (1.0 - savedOpacityUpper) / (baseUpper - plateauUpper));
    } else {
        setDepthBaseUpper(baseUpper);
        setDepthOpacityUpper(savedOpacityUpper);
    }

    const double savedOpacityLower = saveDepthOpacityLower();
    // The same at the lower edge: base -0.4, plateau 0.4 and saved opacity 0 give 0.4 / 0.8 = 0.5
    // at depth 0. The saved opacity itself is not changed, so it returns once the base is back in
    // range.
    if (baseLower < 0.0) {
        setDepthBaseLower(0.0);
        setDepthOpacityLower(savedOpacityLower
                             + (-baseLower) * (1.0 - savedOpacityLower) / (plateauLower - baseLower));
    } else {
        setDepthBaseLower(baseLower);
        setDepthOpacityLower(savedOpacityLower);
    }
}
