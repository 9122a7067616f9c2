#pragma once

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"
#include "foundation/TQAtomicProperty.h"
#include "platform/TQCodingObject.h"
#include "display/TQGradient.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QVariantMap>

#include <array>
#include <memory>
#include <optional>

class TQUserDefaults;

// The scene settings of one structure's view: the plot scale, four
// directional lights and an ambient light, depth fading, perspective, stereo,
// the background (colour, gradient, picture) and the grid, plus what the
// engine writes while it draws a frame (the depth-fading profile, the
// projection matrix, the viewport half extents, the transparent-pass flag).
// A new object takes its settings from the user defaults; a document restores
// them; the engine draws every frame from a copy.
//
// Lights are numbered 1 to 4 as in the settings keys.
class TQPlotSpecs : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQPlotSpecs)

    // Settings keys.
    static const QString usePerspectiveKey; // "UsePerspective"
    static const QString autoCalculateViewDistanceKey; // "AutoCalculateViewDistance"
    static const QString userViewDistanceKey; // "UserViewDistance"
    static const QString useStereoKey; // "UseStereo"
    static const QString redBlueStereoGreyscaleKey; // "RedBlueStereoGreyscale"
    static const QString stereoStandoutKey; // "StereoStandout"
    static const QString backPictureLayoutKey; // "BackPictureLayout"
    static const QString backGradientScaleKey; // "BackGradientScale"
    static const QString backGradientAngleKey; // "BackGradientAngle"
    static const QString backGradientStyleKey; // "BackGradientStyle"
    static const QString ambientIntensityKey; // "AmbientIntensity"
    static const QString depthOpacityLowerKey; // "DepthOpacityLower"
    static const QString depthOpacityUpperKey; // "DepthOpacityUpper"
    static const QString depthBaseLowerKey; // "DepthBaseLower"
    static const QString depthBaseUpperKey; // "DepthBaseUpper"
    static const QString depthPlateauLowerKey; // "DepthPlateauLower"
    static const QString depthPlateauUpperKey; // "DepthPlateauUpper"
    static const QString viewDistanceKey; // "ViewDistance"
    static const QString stereoModeKey; // "StereoMode"
    static const QString stereoSeparationKey; // "StereoSeparation"
    // "PointIntensity1" to "PointIntensity4".
    static QString pointIntensityKey(int light);

    static constexpr int kLightCount = 4;
    // Twelve (depth, opacity) pairs: six in fractions of the depth range,
    // then the same six points in view z.
    static constexpr int kDepthProfileFloats = 24;

    // Root initialiser: every field zero, no gradient.
    TQPlotSpecs() = default;

    // Scale 50, the user-default settings, saved depth base upper 1.
    void init();
    // A copy of the settings (not the per-frame values, the stereo rotation or
    // the saved depth values, which are zero), with its own gradient.
    void initWithPlotSpecs(const TQPlotSpecs &other);

    static std::shared_ptr<TQPlotSpecs> create();
    std::shared_ptr<TQPlotSpecs> copy() const;

    // ---- Factory values and loading (TQPlotSpecs+Defaults.cpp) -------------

    static QVariantMap factoryDefaults();
    static QVariantMap backgroundFactoryDefaults();
    static QVariantMap lightingFactoryDefaults();
    static QVariantMap depthFadingFactoryDefaults();
    static QVariantMap perspectiveFactoryDefaults();
    static QVariantMap stereoFactoryDefaults();

    void loadDefaults();
    void loadBackgroundDefaults();
    void loadLightingDefaults();
    void loadDepthFadingDefaults();
    void loadPerspectiveDefaults();
    void loadStereoDefaults();
    void loadFromDictionary(const QVariantMap &dictionary);
    void loadBackgroundFromDictionary(const QVariantMap &dictionary);
    void loadFactoryDefaults();

    // ---- Derived values ----------------------------------------------------

    // Stereo on in red/blue mode (1).
    bool useRedBlueStereo() const { return useStereo() && stereoMode() == 1; }
    QColor backColor() const;
    // No colour gives opaque black.
    void setBackColor(const QColor &color);
    // Light grey without a gradient.
    QColor gradientStartColor() const;
    QColor gradientStopColor() const;
    // Nothing happens without a gradient.
    void setGradientStartColor(const QColor &color);
    void setGradientStopColor(const QColor &color);

    // The 24 floats of the depth profile, valid while the object lives.
    float *pointerToDepthProfile() { return m_depthProfile.data(); }
    const float *pointerToDepthProfile() const { return m_depthProfile.data(); }
    // Keeps the upper and lower bases and opacities for the depth zoom.
    void saveDepthProfile();
    // How far the full-opacity plateau has been moved towards the viewer.
    double depthZoomAmount() const;
    // Moves the plateau (keeping its width) so its upper end lies at
    // 1 - width * amount, and the bases and opacities with it from their
    // saved values.
    void setDepthZoomAmount(double amount);

    // ---- Properties --------------------------------------------------------

    double scale() const { return m_scale.load(); }
    void setScale(double scale) { m_scale.store(scale); }

    bool useSpotlight(int light) const { return m_useSpotlight[lightIndex(light)].load(); }
    void setUseSpotlight(int light, bool use) { m_useSpotlight[lightIndex(light)].store(use); }
    VectorRec lightDirection(int light) const { return m_lightDirection[lightIndex(light)].load(); }
    void setLightDirection(int light, VectorRec direction) { m_lightDirection[lightIndex(light)].store(direction); }
    double pointIntensity(int light) const { return m_pointIntensity[lightIndex(light)].load(); }
    void setPointIntensity(int light, double intensity) { m_pointIntensity[lightIndex(light)].store(intensity); }

    bool useSpotlight1() const { return useSpotlight(1); }
    void setUseSpotlight1(bool use) { setUseSpotlight(1, use); }
    bool useSpotlight2() const { return useSpotlight(2); }
    void setUseSpotlight2(bool use) { setUseSpotlight(2, use); }
    bool useSpotlight3() const { return useSpotlight(3); }
    void setUseSpotlight3(bool use) { setUseSpotlight(3, use); }
    bool useSpotlight4() const { return useSpotlight(4); }
    void setUseSpotlight4(bool use) { setUseSpotlight(4, use); }
    VectorRec lightDirection1() const { return lightDirection(1); }
    void setLightDirection1(VectorRec direction) { setLightDirection(1, direction); }
    VectorRec lightDirection2() const { return lightDirection(2); }
    void setLightDirection2(VectorRec direction) { setLightDirection(2, direction); }
    VectorRec lightDirection3() const { return lightDirection(3); }
    void setLightDirection3(VectorRec direction) { setLightDirection(3, direction); }
    VectorRec lightDirection4() const { return lightDirection(4); }
    void setLightDirection4(VectorRec direction) { setLightDirection(4, direction); }
    double pointIntensity1() const { return pointIntensity(1); }
    void setPointIntensity1(double intensity) { setPointIntensity(1, intensity); }
    double pointIntensity2() const { return pointIntensity(2); }
    void setPointIntensity2(double intensity) { setPointIntensity(2, intensity); }
    double pointIntensity3() const { return pointIntensity(3); }
    void setPointIntensity3(double intensity) { setPointIntensity(3, intensity); }
    double pointIntensity4() const { return pointIntensity(4); }
    void setPointIntensity4(double intensity) { setPointIntensity(4, intensity); }

    bool useAmbientLighting() const { return m_useAmbientLighting.load(); }
    void setUseAmbientLighting(bool use) { m_useAmbientLighting.store(use); }
    double ambientIntensity() const { return m_ambientIntensity.load(); }
    void setAmbientIntensity(double intensity) { m_ambientIntensity.store(intensity); }

    bool useDepthFading() const { return m_useDepthFading.load(); }
    void setUseDepthFading(bool use) { m_useDepthFading.store(use); }
    double depthOpacityLower() const { return m_depthOpacityLower.load(); }
    void setDepthOpacityLower(double opacity) { m_depthOpacityLower.store(opacity); }
    double depthOpacityUpper() const { return m_depthOpacityUpper.load(); }
    void setDepthOpacityUpper(double opacity) { m_depthOpacityUpper.store(opacity); }
    double depthBaseLower() const { return m_depthBaseLower.load(); }
    void setDepthBaseLower(double base) { m_depthBaseLower.store(base); }
    double depthBaseUpper() const { return m_depthBaseUpper.load(); }
    void setDepthBaseUpper(double base) { m_depthBaseUpper.store(base); }
    double depthPlateauLower() const { return m_depthPlateauLower.load(); }
    void setDepthPlateauLower(double plateau) { m_depthPlateauLower.store(plateau); }
    double depthPlateauUpper() const { return m_depthPlateauUpper.load(); }
    void setDepthPlateauUpper(double plateau) { m_depthPlateauUpper.store(plateau); }
    double saveDepthBaseUpper() const { return m_saveDepthBaseUpper.load(); }
    double saveDepthOpacityUpper() const { return m_saveDepthOpacityUpper.load(); }
    double saveDepthBaseLower() const { return m_saveDepthBaseLower.load(); }
    double saveDepthOpacityLower() const { return m_saveDepthOpacityLower.load(); }

    bool usePerspective() const { return m_usePerspective.load(); }
    void setUsePerspective(bool use) { m_usePerspective.store(use); }
    double viewDistance() const { return m_viewDistance.load(); }
    void setViewDistance(double distance) { m_viewDistance.store(distance); }

    bool useStereo() const { return m_useStereo.load(); }
    void setUseStereo(bool use) { m_useStereo.store(use); }
    // 1 red/blue anaglyph, 2 side-by-side pair.
    qint32 stereoMode() const { return m_stereoMode.load(); }
    void setStereoMode(qint32 mode) { m_stereoMode.store(mode); }
    bool useRedBlueGreyscale() const { return m_useRedBlueGreyscale.load(); }
    void setUseRedBlueGreyscale(bool use) { m_useRedBlueGreyscale.store(use); }
    double stereoSeparation() const { return m_stereoSeparation.load(); }
    void setStereoSeparation(double degrees) { m_stereoSeparation.store(degrees); }
    double stereoStandout() const { return m_stereoStandout.load(); }
    void setStereoStandout(double centimetres) { m_stereoStandout.store(centimetres); }
    double stereoRotation() const { return m_stereoRotation.load(); }
    void setStereoRotation(double degrees) { m_stereoRotation.store(degrees); }

    bool useBackGradient() const { return m_useBackGradient.load(); }
    void setUseBackGradient(bool use) { m_useBackGradient.store(use); }
    std::shared_ptr<TQGradient> backGradient() const { return m_backGradient.load(); }
    void setBackGradient(std::shared_ptr<TQGradient> gradient) { m_backGradient.store(std::move(gradient)); }
    ColorRec backColorRec() const { return m_backColorRec.load(); }
    void setBackColorRec(ColorRec color) { m_backColorRec.store(color); }
    qint32 backPictureLayout() const { return m_backPictureLayout.load(); }
    void setBackPictureLayout(qint32 layout) { m_backPictureLayout.store(layout); }
    std::optional<QByteArray> backPictureData() const { return m_backPictureData.load(); }
    void setBackPictureData(const std::optional<QByteArray> &data) { m_backPictureData.store(data); }
    QImage backPicture() const { return m_backPicture.load(); }
    void setBackPicture(const QImage &picture) { m_backPicture.store(picture); }
    bool showGrid() const { return m_showGrid.load(); }
    void setShowGrid(bool show) { m_showGrid.store(show); }

    bool transparent() const { return m_transparent.load(); }
    void setTransparent(bool transparent) { m_transparent.store(transparent); }
    GLMatrix4 projectionMatrix() const { return m_projectionMatrix.load(); }
    void setProjectionMatrix(const GLMatrix4 &matrix) { m_projectionMatrix.store(matrix); }
    // Half width and half height of the view in Angstrom.
    QSizeF viewport() const { return m_viewport.load(); }
    void setViewport(const QSizeF &viewport) { m_viewport.store(viewport); }

    // ---- Keyed coding (TQPlotSpecs+Coding.cpp) -------------------------------

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    // Starts from the root values and sets exactly the coded fields.
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    class SettingsSource;

    static int lightIndex(int light);
    // A per-light key: the name followed by the light's number.
    static QString lightKey(const char *name, int light);
    void loadBackground(const SettingsSource &source);
    void loadLighting(const SettingsSource &source);
    void loadDepthFading(const SettingsSource &source);
    void loadPerspective(const SettingsSource &source);
    void loadStereo(const SettingsSource &source);

    QColor gradientColor(ColorRec (TQGradient::*color)() const) const;

    TQAtomicProperty<QImage> m_backPicture{};
    std::array<float, kDepthProfileFloats> m_depthProfile{};
    TQAtomicProperty<double> m_saveDepthBaseUpper{};
    TQAtomicProperty<double> m_saveDepthOpacityUpper{};
    TQAtomicProperty<double> m_saveDepthBaseLower{};
    TQAtomicProperty<double> m_saveDepthOpacityLower{};
    std::array<TQAtomicProperty<bool>, kLightCount> m_useSpotlight{};
    TQAtomicProperty<bool> m_useAmbientLighting{};
    TQAtomicProperty<bool> m_useDepthFading{};
    TQAtomicProperty<bool> m_usePerspective{};
    TQAtomicProperty<bool> m_useStereo{};
    TQAtomicProperty<bool> m_useRedBlueGreyscale{};
    TQAtomicProperty<bool> m_useBackGradient{};
    TQAtomicProperty<bool> m_showGrid{};
    TQAtomicProperty<bool> m_transparent{};
    TQAtomicProperty<qint32> m_stereoMode{};
    TQAtomicProperty<qint32> m_backPictureLayout{};
    TQAtomicProperty<double> m_scale{};
    std::array<TQAtomicProperty<double>, kLightCount> m_pointIntensity{};
    TQAtomicProperty<double> m_ambientIntensity{};
    TQAtomicProperty<double> m_depthOpacityLower{};
    TQAtomicProperty<double> m_depthOpacityUpper{};
    TQAtomicProperty<double> m_depthBaseLower{};
    TQAtomicProperty<double> m_depthBaseUpper{};
    TQAtomicProperty<double> m_depthPlateauLower{};
    TQAtomicProperty<double> m_depthPlateauUpper{};
    TQAtomicProperty<double> m_viewDistance{};
    TQAtomicProperty<double> m_stereoSeparation{};
    TQAtomicProperty<double> m_stereoStandout{};
    TQAtomicProperty<double> m_stereoRotation{};
    TQAtomicProperty<std::shared_ptr<TQGradient>> m_backGradient{};
    TQAtomicProperty<std::optional<QByteArray>> m_backPictureData{};
    TQAtomicProperty<QSizeF> m_viewport{QSizeF(0, 0)};
    std::array<TQAtomicProperty<VectorRec>, kLightCount> m_lightDirection{};
    TQAtomicProperty<ColorRec> m_backColorRec{};
    TQAtomicProperty<GLMatrix4> m_projectionMatrix{};
};
