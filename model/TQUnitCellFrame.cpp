/*
 * Holds the display settings of the unit cell frame and the block of whole cells that it is drawn
 * around. Settings come from the user defaults, another frame or an archive, and each of these
 * paths resets the block to one cell at the origin, because the block is derived from the
 * structure's range and is not a setting. calculateOriginForRangeMin_rangeMax works out the block;
 * the origins, the centre and calculateBoundsForRangeMin_rangeMax only read it, so they have to
 * come after it. The stereo pair swaps the colours temporarily and puts them back.
 */
#include "model/TQUnitCellFrame.h"

#include "foundation/MatrixMath.h"
#include "foundation/RecordCoding.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "foundation/VectorMath.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQUserDefaults.h"

#include <cmath>
#include <limits>

const QString TQUnitCellFrame::unitCellFrameStyleKey = QStringLiteral("UnitCellFrameStyle");
const QString TQUnitCellFrame::unitCellFrameWidthKey = QStringLiteral("UnitCellFrameWidth");
const QString TQUnitCellFrame::unitCellFaceOpacityKey = QStringLiteral("UnitCellFaceOpacity");

namespace {

const QString kShowCellKey = QStringLiteral("ShowUnitCellFrame");
const QString kSingleKey = QStringLiteral("SingleUnitCellFrame");
const QString kOverlapCorrectionKey = QStringLiteral("UnitCellFrameOverlapCorrection");
const QString kEmphasizeFrontEdgesKey = QStringLiteral("UnitCellFrameEmphasizeFrontEdges");
const QString kShowCellLabelsKey = QStringLiteral("UnitCellFrameShowLabels");
const QString kFillFacesKey = QStringLiteral("UnitCellFillFaces");
const QString kLineColorKey = QStringLiteral("UnitCellFrameColor");
const QString kFaceColorKey = QStringLiteral("UnitCellFaceColor");

// An integer from a count or cell coordinate computed in doubles (the range
// comes from a document): saturated at the int range, the fallback for a value
// that is not a number.
int32_t saturatedInt(double value, int32_t fallback)
{
    // Tested first because every comparison with NaN is false: it would slip past both limits to
    // the cast, which is undefined for it.
    if (std::isnan(value))
        return fallback;
    // Converting a double outside the int range is undefined, so the limits are returned before
    // the cast is reached.
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    // The cast drops the fraction towards zero; callers round with floor or ceil beforehand, so
    // nothing is lost here.
    return int32_t(value);
}

// The block runs from first to first + count in cell units.
struct AxisBlock {
    int32_t first;
    int32_t count;
};

// The whole cells along one axis that cover lo..hi: a first or last cell that
// is covered by less than three quarters is left out, unless it is all there is.
AxisBlock blockCoveringRange(double lo, double hi)
{
    // Traced for -0.1..1.1: top 2 and lowest -1 give three cells. The first is covered by only 0.1
    // and goes, leaving first 0 and count 2; the last is also covered by 0.1 and goes, leaving the
    // single cell 0..1.
    double top = std::ceil(hi);
    // With hi = 1.0000005 ceil gives 2, but the gap of 0.9999995 brings top back to 1, so rounding
    // noise does not add a cell.
    if (top - hi > 0.999999)
        top -= 1.0; // hi just above a whole number counts as that number
    const double lowest = std::floor(lo);
    double count = top - lowest;
    // Also lifts an empty range to one cell: lo = hi = 0 gives a count of 0 here.
    if (count < 2.0)
        count = 1.0;
    double first = lowest;

    // firstCover is the part of the first cell inside the range, and rest is what lies beyond that
    // cell, negative if the range ends within it.
    const double firstCover = lowest + 1.0 - lo;
    double rest = hi - (lowest + 1.0);
    // Comparing with rest keeps the better covered cell when both are thin. For -0.4..0.3 the
    // first cell has 0.4 and the next 0.3, so the first stays and the last is dropped, giving the
    // cell from -1 to 0.
    if (firstCover < 0.75 && firstCover < rest) {
        first += 1.0;
        count -= 1.0;
    }
    // Cuts rest down to the covered part of the last cell. A fraction near zero means that hi sits
    // on a cell boundary and the last cell is full, so rest stays at 1 or more and the cell is
    // kept: 0..3 gives three cells.
    if (rest > 1.0) {
        const double fraction = rest - std::floor(rest);
        if (fraction > 1e-8)
            rest = fraction;
    }
    if (rest < 0.75 && count >= 2.0)
        count -= 1.0;
    // A range that ends a hair past the first cell's end can lose its only cell
    // above; the block always holds at least one.
    return {saturatedInt(first, 0), std::max<int32_t>(saturatedInt(count, 1), 1)};
}

VectorRec asVector(IntVectorRec v)
{
    return VectorRec(v.x, v.y, v.z);
}

// Without a stored colour the result is an invalid QColor, which encodeColor leaves out of an
// archive and decodeColor produces again from a null object.
QColor colorFromDefaults(const TQUserDefaults &defaults, const QString &key)
{
    const std::optional<ColorRec> color = TQCalibratedRGBColor::colorRecFromArchivedData(defaults.dataForKey(key));
    return color ? colorFromColorRec(*color) : QColor();
}

void encodeColor(TQKeyedArchiver &coder, const QColor &color, const QString &key)
{
    if (color.isValid())
        coder.encodeObject(TQCalibratedRGBColor::createWithColorRec(colorRecFromColor(color)), key);
}

QColor decodeColor(TQKeyedUnarchiver &coder, const QString &key)
{
    const std::shared_ptr<TQCalibratedRGBColor> color = coder.decodeObjectOfClass<TQCalibratedRGBColor>(key);
    return color ? colorFromColorRec(color->colorRec()) : QColor();
}

} // namespace

void TQUnitCellFrame::init()
{
    loadDefaults();
}

std::shared_ptr<TQUnitCellFrame> TQUnitCellFrame::create()
{
    auto frame = std::make_shared<TQUnitCellFrame>();
    frame->init();
    return frame;
}

// Reads the same keys that factoryDefaults fills; a setting added to one has to be added to the
// other.
void TQUnitCellFrame::loadDefaults()
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    m_show = defaults.boolForKey(kShowCellKey);
    m_single = defaults.boolForKey(kSingleKey);
    m_style = int(defaults.integerForKey(unitCellFrameStyleKey));
    m_useOverlapCorrection = defaults.boolForKey(kOverlapCorrectionKey);
    m_emphasizeFrontEdges = defaults.boolForKey(kEmphasizeFrontEdgesKey);
    m_showLabels = defaults.boolForKey(kShowCellLabelsKey);
    m_lineWidth = defaults.doubleForKey(unitCellFrameWidthKey);
    m_fillFaces = defaults.boolForKey(kFillFacesKey);
    m_faceOpacity = defaults.doubleForKey(unitCellFaceOpacityKey);
    setLineColor(colorFromDefaults(defaults, kLineColorKey));
    setFaceColor(colorFromDefaults(defaults, kFaceColorKey));
    resetBlock();
}

// Copies settings only. The receiver's block, corners, faces and saved stereo colours stay as they
// were.
void TQUnitCellFrame::copySettings(const TQUnitCellFrame &frame)
{
    m_show = frame.m_show;
    m_single = frame.m_single;
    m_style = frame.m_style;
    m_useOverlapCorrection = frame.m_useOverlapCorrection;
    m_emphasizeFrontEdges = frame.m_emphasizeFrontEdges;
    m_showLabels = frame.m_showLabels;
    m_lineWidth = frame.m_lineWidth;
    setLineColor(frame.lineColor());
    m_fillFaces = frame.m_fillFaces;
    setFaceColor(frame.faceColor());
    m_faceOpacity = frame.m_faceOpacity;
}

void TQUnitCellFrame::initWithUnitCellFrame(const TQUnitCellFrame &frame)
{
    copySettings(frame);
    // The copy does not inherit the source's block, so it needs its own range calculation before
    // its bounds mean anything.
    resetBlock();
}

std::shared_ptr<TQUnitCellFrame> TQUnitCellFrame::copyWithZone() const
{
    auto copy = std::make_shared<TQUnitCellFrame>();
    copy->initWithUnitCellFrame(*this);
    return copy;
}

void TQUnitCellFrame::resetBlock()
{
    m_numCells = IntVectorRec(1, 1, 1);
    m_cellMin = IntVectorRec(0, 0, 0);
}

// The key names are shared with initWithCoder and have to stay the same on both sides. The block
// is left out because it can be worked out again from the range.
void TQUnitCellFrame::encodeWithCoder(TQKeyedArchiver &coder) const
{
    coder.encodeBool(m_show, QStringLiteral("show"));
    coder.encodeBool(m_single, QStringLiteral("single"));
    coder.encodeInt32(m_style, QStringLiteral("style"));
    coder.encodeBool(m_useOverlapCorrection, QStringLiteral("useOverlapCorrection"));
    coder.encodeBool(m_emphasizeFrontEdges, QStringLiteral("emphasizeFrontEdges"));
    coder.encodeBool(m_showLabels, QStringLiteral("showLabels"));
    coder.encodeDouble(m_lineWidth, QStringLiteral("lineWidth"));
    encodeColor(coder, lineColor(), QStringLiteral("lineColor"));
    coder.encodeBool(m_fillFaces, QStringLiteral("fillFaces"));
    encodeColor(coder, faceColor(), QStringLiteral("faceColor"));
    coder.encodeDouble(m_faceOpacity, QStringLiteral("faceOpacity"));
}

void TQUnitCellFrame::initWithCoder(TQKeyedUnarchiver &coder)
{
    m_show = coder.decodeBoolForKey(QStringLiteral("show"));
    m_single = coder.decodeBoolForKey(QStringLiteral("single"));
    m_style = coder.decodeInt32ForKey(QStringLiteral("style"));
    m_useOverlapCorrection = coder.decodeBoolForKey(QStringLiteral("useOverlapCorrection"));
    m_emphasizeFrontEdges = coder.decodeBoolForKey(QStringLiteral("emphasizeFrontEdges"));
    m_showLabels = coder.decodeBoolForKey(QStringLiteral("showLabels"));
    m_lineWidth = coder.decodeDoubleForKey(QStringLiteral("lineWidth"));
    setLineColor(decodeColor(coder, QStringLiteral("lineColor")));
    m_fillFaces = coder.decodeBoolForKey(QStringLiteral("fillFaces"));
    setFaceColor(decodeColor(coder, QStringLiteral("faceColor")));
    m_faceOpacity = coder.decodeDoubleForKey(QStringLiteral("faceOpacity"));
    resetBlock();
}

QVariantMap TQUnitCellFrame::factoryDefaults()
{
    QVariantMap defaults{
        {kShowCellKey, true},
        {kSingleKey, false},
        {unitCellFrameStyleKey, 1},
        {kOverlapCorrectionKey, true},
        {kEmphasizeFrontEdgesKey, true},
        {kShowCellLabelsKey, false},
        {unitCellFrameWidthKey, 1.0},
        {kFillFacesKey, false},
        {unitCellFaceOpacityKey, 0.25},
    };
    // The colours are added through a helper because loadDefaults reads them as archived data, not
    // as plain values.
    setColorRecInDictionary(defaults, kLineColorKey, ColorRec(1, 1, 1, 1));
    setColorRecInDictionary(defaults, kFaceColorKey, ColorRec(1, 1, 1, 1));
    return defaults;
}

void TQUnitCellFrame::calculateOriginForRangeMin_rangeMax(VectorRec rangeMin, VectorRec rangeMax)
{
    // A hidden frame keeps its previous block, so after it is shown again this has to run before
    // the bounds are rebuilt.
    if (!m_show)
        return;
    for (int axis = 0; axis < 3; ++axis) {
        if (m_single) {
            m_numCells.xyz[axis] = 1;
            // Picks the cell that holds the middle of the range. Floor matters for negative
            // values: -2..1 has its middle at -0.5, in cell -1, whereas a plain cast would give 0.
            // A middle that is not a number falls back to cell 0.
            m_cellMin.xyz[axis] = saturatedInt(std::floor((rangeMin.xyz[axis] + rangeMax.xyz[axis]) / 2.0), 0);
        } else {
            const AxisBlock block = blockCoveringRange(rangeMin.xyz[axis], rangeMax.xyz[axis]);
            m_cellMin.xyz[axis] = block.first;
            m_numCells.xyz[axis] = block.count;
        }
    }
}

VectorRec TQUnitCellFrame::originMinWithOrientationMatrix(const MatrixRec &orientation) const
{
    return matrixTimesVector(orientation, asVector(m_cellMin));
}

VectorRec TQUnitCellFrame::originMaxWithOrientationMatrix(const MatrixRec &orientation) const
{
    // The sum is taken in floating point, so a saturated first cell plus the count cannot overflow
    // an int. The result is the far corner of the block; after the matrix its components need not
    // be larger than those of the near corner.
    return matrixTimesVector(orientation, vectorAdd(asVector(m_cellMin), asVector(m_numCells)));
}

VectorRec TQUnitCellFrame::centreOfGravityWithOrientationMatrix(const MatrixRec &orientation) const
{
    // The matrix is linear, so the midpoint of two opposite corners is the centre of the whole
    // block.
    return vectorMidpoint(originMinWithOrientationMatrix(orientation), originMaxWithOrientationMatrix(orientation));
}

// Ignores the range passed in and works from the stored block, in cell coordinates without an
// orientation matrix.
void TQUnitCellFrame::calculateBoundsForRangeMin_rangeMax(VectorRec, VectorRec)
{
    const VectorRec lo = asVector(m_cellMin);
    const VectorRec hi = vectorAdd(lo, asVector(m_numCells));
    // Corner i + 4 lies diagonally opposite corner i, for example (lo, lo, hi) at 1 and (hi, hi,
    // lo) at 5. Anything that indexes the corners depends on this order.
    m_cellCorners = {VectorRec(lo.x, lo.y, lo.z), VectorRec(lo.x, lo.y, hi.z), VectorRec(lo.x, hi.y, lo.z),
                     VectorRec(hi.x, lo.y, lo.z), VectorRec(hi.x, hi.y, hi.z), VectorRec(hi.x, hi.y, lo.z),
                     VectorRec(hi.x, lo.y, hi.z), VectorRec(lo.x, hi.y, hi.z)};
    // Faces come in pairs, low then high, for x, y and z. Each lists its corners around the rim,
    // so neighbours share an edge. Both faces of a pair run in the same sense, so the winding does
    // not tell which side is outside.
    m_cellFaces = {{
        {VectorRec(lo.x, lo.y, lo.z), VectorRec(lo.x, hi.y, lo.z), VectorRec(lo.x, hi.y, hi.z), VectorRec(lo.x, lo.y, hi.z)},
        {VectorRec(hi.x, lo.y, lo.z), VectorRec(hi.x, hi.y, lo.z), VectorRec(hi.x, hi.y, hi.z), VectorRec(hi.x, lo.y, hi.z)},
        {VectorRec(lo.x, lo.y, lo.z), VectorRec(hi.x, lo.y, lo.z), VectorRec(hi.x, lo.y, hi.z), VectorRec(lo.x, lo.y, hi.z)},
        {VectorRec(lo.x, hi.y, lo.z), VectorRec(hi.x, hi.y, lo.z), VectorRec(hi.x, hi.y, hi.z), VectorRec(lo.x, hi.y, hi.z)},
        {VectorRec(lo.x, lo.y, lo.z), VectorRec(lo.x, hi.y, lo.z), VectorRec(hi.x, hi.y, lo.z), VectorRec(hi.x, lo.y, lo.z)},
        {VectorRec(lo.x, lo.y, hi.z), VectorRec(lo.x, hi.y, hi.z), VectorRec(hi.x, hi.y, hi.z), VectorRec(hi.x, lo.y, hi.z)},
    }};
}

// Saves the colours before adjusting them. Each call needs its restore before the next one, or the
// adjusted colours would be saved as the originals.
void TQUnitCellFrame::optimizeForRedBlueStereo(bool greyscale)
{
    m_saveFaceColor = faceColor();
    m_saveLineColor = lineColor();
    setFaceColor(redBlueAdjustedColor(faceColor(), greyscale));
    setLineColor(redBlueAdjustedColor(lineColor(), greyscale));
}

void TQUnitCellFrame::restoreFromRedBlueStereo()
{
    if (m_saveFaceColor)
        setFaceColor(*m_saveFaceColor);
    if (m_saveLineColor)
        setLineColor(*m_saveLineColor);
    // Clearing the saved colours makes a second restore do nothing, so it cannot overwrite colours
    // chosen in the meantime.
    m_saveFaceColor.reset();
    m_saveLineColor.reset();
}
