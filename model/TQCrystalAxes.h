#pragma once

#include "foundation/ValueRecords.h"
#include "foundation/TQAtomicProperty.h"
#include "platform/TQCodingObject.h"

#include <QColor>
#include <QString>
#include <QVariantMap>

#include <array>
#include <memory>

class TQReflectivity;

// The settings of the axes triad a structure shows in a corner of the view (or
// at its centre): shown or not, with cones and labels, fitted snugly, inset,
// position and type, shaft length and width factors, label font, one colour
// per axis and a material. It draws its three arrows with the shader program
// and arrow model the rendering engine has bound.
class TQCrystalAxes : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQCrystalAxes)

    // Settings keys.
    static const QString showAxesConesKey; // "ShowAxesCones"
    static const QString showAxesLabelsKey; // "ShowAxesLabels"
    static const QString fitAxesSnuglyKey; // "FitAxesSnugly"
    static const QString axesInsetAmountKey; // "AxesInsetAmount"
    static const QString axesShaftLengthFactorKey; // "AxesShaftLengthFactor"
    static const QString axesWidthFactorKey; // "AxesWidthFactor"
    static const QString axesFontNameKey; // "AxesFontName"
    static const QString axesFontSizeKey; // "AxesFontSize"
    static const QString axialVectorTypeKey; // "AxialVectorType"
    static const QString axesReflectivityKey; // "AxesReflectivity"
    static const QString axialVectorPositionKey; // "AxialVectorPosition"

    // Corners of the view for `position`; 5 is the centre.
    enum Position { TopLeft = 1, TopRight = 2, BottomRight = 3, BottomLeft = 4, Centre = 5 };

    // The arrow model's index count (32-bit unsigned indices, triangles).
    static constexpr int kArrowElementCount = 240;

    TQCrystalAxes() = default;

    // The settings from the user defaults, with no inset whatever the default says.
    void init();
    void loadDefaults();
    void initWithCrystalAxes(const TQCrystalAxes &axes);
    static std::shared_ptr<TQCrystalAxes> create();
    std::shared_ptr<TQCrystalAxes> copyWithZone() const;

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

    static QVariantMap factoryDefaults();
    // The material stored under "AxesReflectivity" in the user defaults.
    static ReflectivityRec defaultReflectivityRec();

    // The direction of the triad's corner from the view's centre: (-1, 1, 0)
    // top left, (1, 1, 0) top right, (1, -1, 0) bottom right, (-1, -1, 0)
    // bottom left; (0, 0, 0) for the centre and anything else.
    std::array<float, 3> offsetPosition() const;

    // Draws the arrows of a, b and c with the bound program and arrow model,
    // through the renderer's installed TQModelGraphics (needs a current
    // context; nothing is drawn without one installed).
    void drawAtPlotCentre_orientationMatrix_scale_greyscale(VectorRec plotCentre, const MatrixRec &orientation,
                                                            float scale, bool greyscale) const;
    // The colour an axis is drawn in: its red, green and blue with alpha 1, or
    // in greyscale its luminance on every channel.
    static std::array<float, 4> drawingColor(ColorRec color, bool greyscale);

    // ---- Material ----------------------------------------------------------------
    std::shared_ptr<TQReflectivity> reflectivity() const { return m_reflectivity.load(); }
    void setReflectivity(std::shared_ptr<TQReflectivity> reflectivity) { m_reflectivity.store(std::move(reflectivity)); }
    // All zero without a material.
    ReflectivityRec reflectivityRec() const;
    // Installs a new material made from the record.
    void setReflectivityRec(ReflectivityRec material);

    // ---- Colours -------------------------------------------------------------------
    ColorRec xColorRec() const { return m_xColorRec.load(); }
    void setXColorRec(ColorRec color) { m_xColorRec.store(color); }
    ColorRec yColorRec() const { return m_yColorRec.load(); }
    void setYColorRec(ColorRec color) { m_yColorRec.store(color); }
    ColorRec zColorRec() const { return m_zColorRec.load(); }
    void setZColorRec(ColorRec color) { m_zColorRec.store(color); }
    QColor xColor() const;
    void setXColor(const QColor &color);
    QColor yColor() const;
    void setYColor(const QColor &color);
    QColor zColor() const;
    void setZColor(const QColor &color);

    // ---- Other settings ------------------------------------------------------------
    bool show() const { return m_show; }
    void setShow(bool show) { m_show = show; }
    bool showCones() const { return m_showCones; }
    void setShowCones(bool showCones) { m_showCones = showCones; }
    bool showLabels() const { return m_showLabels; }
    void setShowLabels(bool showLabels) { m_showLabels = showLabels; }
    bool fitSnugly() const { return m_fitSnugly; }
    void setFitSnugly(bool fitSnugly) { m_fitSnugly = fitSnugly; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    double insetAmount() const { return m_insetAmount; }
    void setInsetAmount(double insetAmount) { m_insetAmount = insetAmount; }
    double shaftLengthFactor() const { return m_shaftLengthFactor; }
    void setShaftLengthFactor(double shaftLengthFactor) { m_shaftLengthFactor = shaftLengthFactor; }
    double widthFactor() const { return m_widthFactor; }
    void setWidthFactor(double widthFactor) { m_widthFactor = widthFactor; }
    QString fontName() const { return m_fontName.load(); }
    void setFontName(const QString &fontName) { m_fontName.store(fontName); }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double fontSize) { m_fontSize = fontSize; }

private:
    bool m_show = false;
    bool m_showCones = false;
    bool m_showLabels = false;
    bool m_fitSnugly = false;
    int m_type = 0;
    int m_position = 0;
    double m_insetAmount = 0.0;
    TQAtomicProperty<std::shared_ptr<TQReflectivity>> m_reflectivity;
    double m_shaftLengthFactor = 0.0;
    double m_widthFactor = 0.0;
    TQAtomicProperty<QString> m_fontName;
    double m_fontSize = 0.0;
    TQAtomicProperty<ColorRec> m_xColorRec;
    TQAtomicProperty<ColorRec> m_yColorRec;
    TQAtomicProperty<ColorRec> m_zColorRec;
};
