#pragma once

#include "foundation/ValueRecords.h"
#include "foundation/TQAtomicProperty.h"
#include "model/TQRedBlueStereo.h"
#include "platform/TQCodingObject.h"

#include <QColor>

#include <memory>

// The background gradient of a view: a start and a stop colour, a scale, an
// angle and a style code that the background pass interprets. Held by the
// scene settings; remapped with the structure's other colours for red/blue
// stereo.
class TQGradient : public TQCodingObject, public TQRedBlueStereo
{
public:
    TQ_CODING_CLASS(TQGradient)

    // Root initialiser: every field zero.
    TQGradient() = default;

    // Black to white, scale 1, angle 0, style 5.
    void init();
    void initWithStartColor_stopColor_scale_angle_style(ColorRec startColor, ColorRec stopColor, double scale,
                                                        double angle, qint32 style);
    // Colour objects converted to records; no colour gives opaque black.
    void initWithStartNSColor_stopNSColor_scale_angle_style(const QColor &startColor, const QColor &stopColor,
                                                            double scale, double angle, qint32 style);
    // The colours, scale, angle and style; not the colours saved for stereo.
    void initWithGradient(const TQGradient &other);

    static std::shared_ptr<TQGradient> create();
    static std::shared_ptr<TQGradient> createWithStartColor_stopColor_scale_angle_style(ColorRec startColor,
                                                                                        ColorRec stopColor,
                                                                                        double scale, double angle,
                                                                                        qint32 style);
    std::shared_ptr<TQGradient> copy() const;

    void flipColors();
    // The mean of the two colours, opaque.
    QColor averageColor() const;

    // Saves both colours, then remaps them (to grey with the flag).
    void optimizeForRedBlueStereo(bool greyscale) override;
    void restoreFromRedBlueStereo() override;

    ColorRec startColor() const { return m_startColor.load(); }
    void setStartColor(ColorRec color) { m_startColor.store(color); }
    ColorRec stopColor() const { return m_stopColor.load(); }
    void setStopColor(ColorRec color) { m_stopColor.store(color); }
    double scale() const { return m_scale.load(); }
    void setScale(double scale) { m_scale.store(scale); }
    double angle() const { return m_angle.load(); }
    void setAngle(double angle) { m_angle.store(angle); }
    qint32 style() const { return m_style.load(); }
    void setStyle(qint32 style) { m_style.store(style); }
    ColorRec saveStartColor() const { return m_saveStartColor.load(); }
    ColorRec saveStopColor() const { return m_saveStopColor.load(); }

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    TQAtomicProperty<ColorRec> m_saveStartColor{};
    TQAtomicProperty<ColorRec> m_saveStopColor{};
    TQAtomicProperty<qint32> m_style{};
    TQAtomicProperty<double> m_scale{};
    TQAtomicProperty<double> m_angle{};
    TQAtomicProperty<ColorRec> m_startColor{};
    TQAtomicProperty<ColorRec> m_stopColor{};
};
