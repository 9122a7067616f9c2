#pragma once

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"
#include "foundation/TQLockedProperties.h"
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
class TQPlotSpecs : public TQCodingObject, private TQLockedProperties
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

    double scale() const { return locked(m_scale); }
    void setScale(double scale) { lockedSet(m_scale, scale); }

    bool useSpotlight(int light) const { return locked(m_useSpotlight[lightIndex(light)]); }
    void setUseSpotlight(int light, bool use) { lockedSet(m_useSpotlight[lightIndex(light)], use); }
    VectorRec lightDirection(int light) const { return locked(m_lightDirection[lightIndex(light)]); }
    void setLightDirection(int light, VectorRec direction) { lockedSet(m_lightDirection[lightIndex(light)], direction); }
    double pointIntensity(int light) const { return locked(m_pointIntensity[lightIndex(light)]); }
    void setPointIntensity(int light, double intensity) { lockedSet(m_pointIntensity[lightIndex(light)], intensity); }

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

    bool useAmbientLighting() const { return locked(m_useAmbientLighting); }
    void setUseAmbientLighting(bool use) { lockedSet(m_useAmbientLighting, use); }
    double ambientIntensity() const { return locked(m_ambientIntensity); }
    void setAmbientIntensity(double intensity) { lockedSet(m_ambientIntensity, intensity); }

    bool useDepthFading() const { return locked(m_useDepthFading); }
    void setUseDepthFading(bool use) { lockedSet(m_useDepthFading, use); }
    double depthOpacityLower() const { return locked(m_depthOpacityLower); }
    void setDepthOpacityLower(double opacity) { lockedSet(m_depthOpacityLower, opacity); }
    double depthOpacityUpper() const { return locked(m_depthOpacityUpper); }
    void setDepthOpacityUpper(double opacity) { lockedSet(m_depthOpacityUpper, opacity); }
    double depthBaseLower() const { return locked(m_depthBaseLower); }
    void setDepthBaseLower(double base) { lockedSet(m_depthBaseLower, base); }
    double depthBaseUpper() const { return locked(m_depthBaseUpper); }
    void setDepthBaseUpper(double base) { lockedSet(m_depthBaseUpper, base); }
    double depthPlateauLower() const { return locked(m_depthPlateauLower); }
    void setDepthPlateauLower(double plateau) { lockedSet(m_depthPlateauLower, plateau); }
    double depthPlateauUpper() const { return locked(m_depthPlateauUpper); }
    void setDepthPlateauUpper(double plateau) { lockedSet(m_depthPlateauUpper, plateau); }
    double saveDepthBaseUpper() const { return locked(m_saveDepthBaseUpper); }
    double saveDepthOpacityUpper() const { return locked(m_saveDepthOpacityUpper); }
    double saveDepthBaseLower() const { return locked(m_saveDepthBaseLower); }
    double saveDepthOpacityLower() const { return locked(m_saveDepthOpacityLower); }

    bool usePerspective() const { return locked(m_usePerspective); }
    void setUsePerspective(bool use) { lockedSet(m_usePerspective, use); }
    double viewDistance() const { return locked(m_viewDistance); }
    void setViewDistance(double distance) { lockedSet(m_viewDistance, distance); }

    bool useStereo() const { return locked(m_useStereo); }
    void setUseStereo(bool use) { lockedSet(m_useStereo, use); }
    // 1 red/blue anaglyph, 2 side-by-side pair.
    qint32 stereoMode() const { return locked(m_stereoMode); }
    void setStereoMode(qint32 mode) { lockedSet(m_stereoMode, mode); }
    bool useRedBlueGreyscale() const { return locked(m_useRedBlueGreyscale); }
    void setUseRedBlueGreyscale(bool use) { lockedSet(m_useRedBlueGreyscale, use); }
    double stereoSeparation() const { return locked(m_stereoSeparation); }
    void setStereoSeparation(double degrees) { lockedSet(m_stereoSeparation, degrees); }
    double stereoStandout() const { return locked(m_stereoStandout); }
    void setStereoStandout(double centimetres) { lockedSet(m_stereoStandout, centimetres); }
    double stereoRotation() const { return locked(m_stereoRotation); }
    void setStereoRotation(double degrees) { lockedSet(m_stereoRotation, degrees); }

    bool useBackGradient() const { return locked(m_useBackGradient); }
    void setUseBackGradient(bool use) { lockedSet(m_useBackGradient, use); }
    std::shared_ptr<TQGradient> backGradient() const { return locked(m_backGradient); }
    void setBackGradient(std::shared_ptr<TQGradient> gradient) { lockedSet(m_backGradient, std::move(gradient)); }
    ColorRec backColorRec() const { return locked(m_backColorRec); }
    void setBackColorRec(ColorRec color) { lockedSet(m_backColorRec, color); }
    qint32 backPictureLayout() const { return locked(m_backPictureLayout); }
    void setBackPictureLayout(qint32 layout) { lockedSet(m_backPictureLayout, layout); }
    std::optional<QByteArray> backPictureData() const { return locked(m_backPictureData); }
    void setBackPictureData(const std::optional<QByteArray> &data) { lockedSet(m_backPictureData, data); }
    QImage backPicture() const { return locked(m_backPicture); }
    void setBackPicture(const QImage &picture) { lockedSet(m_backPicture, picture); }
    bool showGrid() const { return locked(m_showGrid); }
    void setShowGrid(bool show) { lockedSet(m_showGrid, show); }

    bool transparent() const { return locked(m_transparent); }
    void setTransparent(bool transparent) { lockedSet(m_transparent, transparent); }
    GLMatrix4 projectionMatrix() const { return locked(m_projectionMatrix); }
    void setProjectionMatrix(const GLMatrix4 &matrix) { lockedSet(m_projectionMatrix, matrix); }
    // Half width and half height of the view in Angstrom.
    QSizeF viewport() const { return locked(m_viewport); }
    void setViewport(const QSizeF &viewport) { lockedSet(m_viewport, viewport); }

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

    QImage m_backPicture{};
    std::array<float, kDepthProfileFloats> m_depthProfile{};
    double m_saveDepthBaseUpper{};
    double m_saveDepthOpacityUpper{};
    double m_saveDepthBaseLower{};
    double m_saveDepthOpacityLower{};
    std::array<bool, kLightCount> m_useSpotlight{};
    bool m_useAmbientLighting{};
    bool m_useDepthFading{};
    bool m_usePerspective{};
    bool m_useStereo{};
    bool m_useRedBlueGreyscale{};
    bool m_useBackGradient{};
    bool m_showGrid{};
    bool m_transparent{};
    qint32 m_stereoMode{};
    qint32 m_backPictureLayout{};
    double m_scale{};
    std::array<double, kLightCount> m_pointIntensity{};
    double m_ambientIntensity{};
    double m_depthOpacityLower{};
    double m_depthOpacityUpper{};
    double m_depthBaseLower{};
    double m_depthBaseUpper{};
    double m_depthPlateauLower{};
    double m_depthPlateauUpper{};
    double m_viewDistance{};
    double m_stereoSeparation{};
    double m_stereoStandout{};
    double m_stereoRotation{};
    std::shared_ptr<TQGradient> m_backGradient{};
    std::optional<QByteArray> m_backPictureData{};
    QSizeF m_viewport{QSizeF(0, 0)};
    std::array<VectorRec, kLightCount> m_lightDirection{};
    ColorRec m_backColorRec{};
    GLMatrix4 m_projectionMatrix{};
};
