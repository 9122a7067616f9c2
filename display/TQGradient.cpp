/*
 * Manages a gradient made of two colours, a scale, an angle and a style. The init functions for
 * defaults, QColor values and copies all lead to one function that sets the five values, and the
 * create and copy functions wrap them in a new shared object. For red-blue stereo the two colours
 * are swapped for remapped ones and put back afterwards, so those two calls belong in pairs.
 * Archiving writes and reads the same five values by key.
 */
#include "display/TQGradient.h"

#include "foundation/ColorRecMath.h"
#include "foundation/RecordCoding.h"
#include "foundation/RecordConversions.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "foundation/StereoColorRemap.h"

void TQGradient::init()
{
    initWithStartColor_stopColor_scale_angle_style(colorRecMake(0, 0, 0, 1), colorRecMake(1, 1, 1, 1), 1.0, 0.0, 5);
}

void TQGradient::initWithStartColor_stopColor_scale_angle_style(ColorRec startColor, ColorRec stopColor,
                                                                double scale, double angle, qint32 style)
{
    setStartColor(startColor);
    setStopColor(stopColor);
    setScale(scale);
    setAngle(angle);
    setStyle(style);
}

void TQGradient::initWithStartNSColor_stopNSColor_scale_angle_style(const QColor &startColor,
                                                                    const QColor &stopColor, double scale,
                                                                    double angle, qint32 style)
{
    initWithStartColor_stopColor_scale_angle_style(colorRecFromColor(startColor), colorRecFromColor(stopColor),
                                                   scale, angle, style);
}

// Copies the current values only, not the colours saved for stereo. A copy taken between the two
// stereo calls holds the remapped colours and cannot restore the originals.
void TQGradient::initWithGradient(const TQGradient &other)
{
    initWithStartColor_stopColor_scale_angle_style(other.startColor(), other.stopColor(), other.scale(),
                                                   other.angle(), other.style());
}

std::shared_ptr<TQGradient> TQGradient::create()
{
    // Construction alone does not apply the defaults set in init(), so both steps are needed.
    auto gradient = std::make_shared<TQGradient>();
    gradient->init();
    return gradient;
}

std::shared_ptr<TQGradient> TQGradient::createWithStartColor_stopColor_scale_angle_style(ColorRec startColor,
                                                                                         ColorRec stopColor,
                                                                                         double scale,
                                                                                         double angle, qint32 style)
{
    auto gradient = std::make_shared<TQGradient>();
    gradient->initWithStartColor_stopColor_scale_angle_style(startColor, stopColor, scale, angle, style);
    return gradient;
}

std::shared_ptr<TQGradient> TQGradient::copy() const
{
    auto gradient = std::make_shared<TQGradient>();
    gradient->initWithGradient(*this);
    return gradient;
}

// The start colour is held aside because the first setter overwrites it. The saved stereo colours
// are not swapped, so a flip made during stereo is undone by the restore.
void TQGradient::flipColors()
{
    const ColorRec start = startColor();
    setStartColor(stopColor());
    setStopColor(start);
}

QColor TQGradient::averageColor() const
{
    ColorRec mean = colorRecBlend(startColor(), stopColor(), 0.5);
    // Overrides the blended alpha, so the result is opaque even when both ends are translucent.
    mean.alpha = 1.0;
    return colorFromColorRec(mean);
}

void TQGradient::optimizeForRedBlueStereo(bool greyscale)
{
    ColorRec start = startColor();
    ColorRec stop = stopColor();
    // The originals must be saved before the setters below replace them. A second call without a
    // restore in between would save the already remapped colours and lose the originals.
    m_saveStartColor.store(start);
    m_saveStopColor.store(stop);
    stereoColorFromColor(start, greyscale);
    stereoColorFromColor(stop, greyscale);
    setStartColor(start);
    setStopColor(stop);
}

// Leaves the saved colours in place, so calling it again sets the same pair. It relies on an
// earlier optimizeForRedBlueStereo(), since it takes whatever was saved last.
void TQGradient::restoreFromRedBlueStereo()
{
    setStartColor(saveStartColor());
    setStopColor(saveStopColor());
}

// The keys and value types must match those in initWithCoder(). The colours written are the
// current ones, so encoding during stereo would store the remapped pair.
void TQGradient::encodeWithCoder(TQKeyedArchiver &coder) const
{
    encodeColorRec(coder, QStringLiteral("startColor"), startColor());
    encodeColorRec(coder, QStringLiteral("stopColor"), stopColor());
    coder.encodeDouble(scale(), QStringLiteral("scale"));
    coder.encodeDouble(angle(), QStringLiteral("angle"));
    coder.encodeInt32(style(), QStringLiteral("style"));
}

// Replaces all five values but leaves the saved stereo colours untouched.
void TQGradient::initWithCoder(TQKeyedUnarchiver &coder)
{
    setStartColor(decodeColorRec(coder, QStringLiteral("startColor")));
    setStopColor(decodeColorRec(coder, QStringLiteral("stopColor")));
    setScale(coder.decodeDoubleForKey(QStringLiteral("scale")));
    setAngle(coder.decodeDoubleForKey(QStringLiteral("angle")));
    setStyle(coder.decodeInt32ForKey(QStringLiteral("style")));
}
