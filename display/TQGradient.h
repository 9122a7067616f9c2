#pragma once

#include "foundation/ValueRecords.h"
#include "foundation/TQLockedProperties.h"
#include "model/TQRedBlueStereo.h"
#include "platform/TQCodingObject.h"

#include <QColor>

#include <memory>

// The background gradient of a view: a start and a stop colour, a scale, an
// angle and a style code that the background pass interprets. Held by the
// scene settings; remapped with the structure's other colours for red/blue
// stereo.
class TQGradient : public TQCodingObject, public TQRedBlueStereo, private TQLockedProperties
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

    ColorRec startColor() const { return locked(m_startColor); }
    void setStartColor(ColorRec color) { lockedSet(m_startColor, color); }
    ColorRec stopColor() const { return locked(m_stopColor); }
    void setStopColor(ColorRec color) { lockedSet(m_stopColor, color); }
    double scale() const { return locked(m_scale); }
    void setScale(double scale) { lockedSet(m_scale, scale); }
    double angle() const { return locked(m_angle); }
    void setAngle(double angle) { lockedSet(m_angle, angle); }
    qint32 style() const { return locked(m_style); }
    void setStyle(qint32 style) { lockedSet(m_style, style); }
    ColorRec saveStartColor() const { return locked(m_saveStartColor); }
    ColorRec saveStopColor() const { return locked(m_saveStopColor); }

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    ColorRec m_saveStartColor{};
    ColorRec m_saveStopColor{};
    qint32 m_style{};
    double m_scale{};
    double m_angle{};
    ColorRec m_startColor{};
    ColorRec m_stopColor{};
};
