/*
 * Keeps a plot label's state: setting it up, copying, comparing, describing and archiving it,
 * along with the colours, shadows and metrics that all labels share. The shared values sit in one
 * lazily built object and are reached through two small helpers that lock its mutex. Initialising
 * and copying both go through assignFrom, which drops the prepared text, so a label must be
 * prepared again with createAttributedStringWithFont_magnification_units before its text can be
 * drawn. Setting the label colour, also by decoding an archive, affects every label.
 */
#include "model/TQPlotLabel.h"

#include "foundation/Comparisons.h"
#include "foundation/RecordCoding.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <algorithm>

namespace {

// The mutex covers one read or write at a time. Two successive reads, say of both colours, may
// straddle another thread's change, so code needing consistent lengths should take a single
// Metrics copy.
struct SharedLabelState {
    std::mutex mutex;
    QColor labelColor;
    QColor backgroundColor;
    std::optional<TQShadow> labelShadow;
    std::optional<TQShadow> emptyShadow;
    TQPlotLabel::Metrics metrics;
};

SharedLabelState &shared()
{
    // Built on first use, which C++ makes thread-safe, so it does not depend on the initialisation
    // order of other static objects.
    static SharedLabelState state;
    return state;
}

// Returns a copy made while the lock is held; no reference to the shared value gets out.
template <class T>
T readShared(T SharedLabelState::*member)
{
    std::lock_guard lock(shared().mutex);
    return shared().*member;
}

template <class T>
void writeShared(T SharedLabelState::*member, T value)
{
    std::lock_guard lock(shared().mutex);
    // Swapping leaves the old value in the parameter, which is destroyed after the lock is
    // released, so the lock is held only briefly.
    std::swap(shared().*member, value);
}

QString colorDescription(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("(null)");
    // The colour may be held in another model such as HSV, so it is converted before its
    // components are read. Opaque red gives "RGB 1 0 0 1".
    const QColor rgb = color.toRgb();
    return QString::asprintf("RGB %g %g %g %g", rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

} // namespace

std::shared_ptr<TQPlotLabel> TQPlotLabel::create()
{
    auto label = std::make_shared<TQPlotLabel>();
    label->init();
    return label;
}

void TQPlotLabel::init()
{
    static const TQPlotLabel root;
    // Starting from an untouched label clears whatever an already used object held, so init can be
    // called again.
    assignFrom(root);
    setShowArrowhead(true);
    setUseOutline(true);
    setAlignment(3);
}

void TQPlotLabel::initWithPlotLabel(const std::shared_ptr<const TQPlotLabel> &other)
{
    static const TQPlotLabel root;
    assignFrom(other ? *other : root);
}

std::shared_ptr<TQPlotLabel> TQPlotLabel::copyWithZone() const
{
    auto copy = std::make_shared<TQPlotLabel>();
    copy->assignFrom(*this);
    return copy;
}

void TQPlotLabel::assignFrom(const TQPlotLabel &source)
{
    // Assigning a label to itself must change nothing; without this check it would lose its
    // prepared text.
    if (&source == this)
        return;
    m_x = source.m_x;
    m_y = source.m_y;
    m_pt = source.m_pt;
    m_text = source.m_text;
    // The prepared text is not carried over, so the target draws as a label without text until it
    // is prepared.
    m_aText.store({});
    m_showArrowhead = source.m_showArrowhead;
    m_useOutline = source.m_useOutline;
    m_useFrame = source.m_useFrame;
    m_useShadow = source.m_useShadow;
    m_rotateText = source.m_rotateText;
    m_alignment = source.m_alignment;
    m_rect = source.m_rect;
}

QColor TQPlotLabel::labelColor()
{
    return readShared(&SharedLabelState::labelColor);
}

void TQPlotLabel::setLabelColor(const QColor &color)
{
    writeShared(&SharedLabelState::labelColor, color);
}

QColor TQPlotLabel::backgroundColor()
{
    return readShared(&SharedLabelState::backgroundColor);
}

void TQPlotLabel::setBackgroundColor(const QColor &color)
{
    writeShared(&SharedLabelState::backgroundColor, color);
}

void TQPlotLabel::initializeShadows()
{
    // Callers use the presence of the label shadow as the sign that this has run. Running it again
    // just stores the same values.
    writeShared(&SharedLabelState::labelShadow,
                std::optional(TQShadow(QPointF(0.0, -2.5), 5.0, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.5f))));
    writeShared(&SharedLabelState::emptyShadow, std::optional(TQShadow()));
}

std::optional<TQShadow> TQPlotLabel::labelShadow()
{
    return readShared(&SharedLabelState::labelShadow);
}

std::optional<TQShadow> TQPlotLabel::emptyShadow()
{
    return readShared(&SharedLabelState::emptyShadow);
}

void TQPlotLabel::resetMetricsWithFont_magnification(const QFont &font, double magnification)
{
    // Each call starts from the base lengths, so scaling does not build up over repeated calls.
    Metrics metrics;
    metrics.font = font;
    metrics.magnification = magnification;
    // A magnification that is no scale at all leaves the text outline at its
    // base width rather than making it infinite.
    metrics.textOutlineWidth = magnification > 0.0 ? 3.0 / magnification : 3.0;
    const double pointSize = pointSizeOfFont(font);
    if (pointSize > 12.0) {
        // At 18 points the factor is 1.5: the arrowhead's half width goes from 3 to 4.5 and the
        // leader from 7 to 10.5. With magnification 2 the text outline becomes 3 / 2 * 1.5 = 2.25.
        // Fonts of 12 points or less keep the base lengths.
        const double factor = pointSize / 12.0;
        for (double *length : {&metrics.arrowheadHalfWidth, &metrics.arrowheadLength, &metrics.leaderLength,
                               &metrics.lineWidth, &metrics.outlineWidth, &metrics.textOutlineWidth})
            *length *= factor;
    }
    writeShared(&SharedLabelState::metrics, metrics);
}

double TQPlotLabel::pointSizeOfFont(const QFont &font)
{
    // Qt reports -1 for whichever of the two sizes was not set, so a font sized in pixels falls
    // through to its pixel size, and the result is never negative.
    return font.pointSizeF() > 0.0 ? font.pointSizeF() : std::max(0, font.pixelSize());
}

TQPlotLabel::Metrics TQPlotLabel::metrics()
{
    return readShared(&SharedLabelState::metrics);
}

QColor TQPlotLabel::outlineColorForTextColor(const QColor &color)
{
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(Qt::black);
    const double red = rgb.redF();
    const double green = rgb.greenF();
    const double blue = rgb.blueF();
    // The sum runs from 0 to 3. Yellow gives 2 and so a black outline, pure red gives 1 and a
    // white one. An invalid colour counts as black and gets white.
    return red * red + green * green + blue * blue > 1.5 ? QColor(Qt::black) : QColor(Qt::white);
}

int TQPlotLabel::compareByYValue(const std::shared_ptr<const TQPlotLabel> &other) const
{
    // The operands are swapped to get descending order: for y = 5 against another label's 8 the
    // result is 1, so the higher label comes first.
    return other ? compareValues(other->y(), y()) : 1;
}

QString TQPlotLabel::description() const
{
    const QString labelText = text();
    const QPointF anchor = pt();
    // Flags are printed as 0 or 1. The colour is the shared one, so it is the same for every label
    // described at that moment.
    return QStringLiteral("Plot Label: '%1' at x=%2, y=%3. Arrowhead: %4; outline: %5; frame: %6; shadow: %7; "
                          "rotate: %8; alignment: %9; color: %10")
        .arg(labelText.isNull() ? QStringLiteral("(null)") : labelText, QString::asprintf("%.2f", anchor.x()),
             QString::asprintf("%.3f", anchor.y()), QString::number(int(showArrowhead())),
             QString::number(int(useOutline())), QString::number(int(useFrame())), QString::number(int(useShadow())),
             QString::number(int(rotateText())), QString::number(alignment()))
        .arg(colorDescription(labelColor()));
}

TQCodingClassList TQPlotLabel::secureCodingClasses()
{
    // Lists the label itself and the one object type it nests, the colour. A new kind of object in
    // encodeWithCoder has to be added here as well.
    return {TQCodingClass::of<TQPlotLabel>(), TQCodingClass::of<TQCalibratedRGBColor>()};
}

void TQPlotLabel::encodeWithCoder(TQKeyedArchiver &coder) const
{
    // Read once, so the validity test and the conversion below see the same colour even if another
    // thread changes the shared one in between.
    const QColor color = labelColor();
    encodePoint(coder, QStringLiteral("point"), pt());
    coder.encodeDouble(x(), QStringLiteral("x"));
    coder.encodeDouble(y(), QStringLiteral("y"));
    coder.encodeString(text(), QStringLiteral("text"));
    coder.encodeBool(showArrowhead(), QStringLiteral("showArrowhead"));
    coder.encodeBool(useOutline(), QStringLiteral("useOutline"));
    coder.encodeBool(useFrame(), QStringLiteral("useFrame"));
    coder.encodeBool(useShadow(), QStringLiteral("useShadow"));
    coder.encodeBool(rotateText(), QStringLiteral("rotateText"));
    coder.encodeInt32(alignment(), QStringLiteral("alignment"));
    coder.encodeObject(color.isValid() ? TQCalibratedRGBColor::createWithColorRec(colorRecFromColor(color)) : nullptr,
                       QStringLiteral("color"));
    encodeRect(coder, QStringLiteral("rect"), rect());
}

void TQPlotLabel::initWithCoder(TQKeyedUnarchiver &coder)
{
    // The keys and value types must match encodeWithCoder, or existing archives would no longer
    // decode to the same label.
    setPt(decodePoint(coder, QStringLiteral("point")));
    setX(coder.decodeDoubleForKey(QStringLiteral("x")));
    setY(coder.decodeDoubleForKey(QStringLiteral("y")));
    setText(coder.decodeStringForKey(QStringLiteral("text")));
    setShowArrowhead(coder.decodeBoolForKey(QStringLiteral("showArrowhead")));
    setUseOutline(coder.decodeBoolForKey(QStringLiteral("useOutline")));
    setUseFrame(coder.decodeBoolForKey(QStringLiteral("useFrame")));
    setUseShadow(coder.decodeBoolForKey(QStringLiteral("useShadow")));
    setRotateText(coder.decodeBoolForKey(QStringLiteral("rotateText")));
    setAlignment(coder.decodeInt32ForKey(QStringLiteral("alignment")));
    const auto color = coder.decodeObjectOfClass<TQCalibratedRGBColor>(QStringLiteral("color"));
    // An archive without a colour makes the shared colour invalid instead of keeping the current
    // one. drawInRect sets it afresh before drawing.
    setLabelColor(color ? colorFromColorRec(color->colorRec()) : QColor());
    setRect(decodeRect(coder, QStringLiteral("rect")));
    // The prepared text is not archived, and any left from earlier use would belong to the old
    // text.
    setAText(std::nullopt);
}
