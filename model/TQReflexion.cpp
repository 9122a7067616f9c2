/*
 * Fills, copies, compares and archives one reflection record through its atomic accessors. Nothing
 * locks the record as a whole, so a copy or an archive taken while another thread writes can mix
 * old and new values. init, assignFrom, encodeWithCoder and initWithCoder each go through the same
 * nine properties one by one, so a property added to one of them is needed in all four.
 */
#include "model/TQReflexion.h"

#include "foundation/Comparisons.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

namespace {

// |value| without overflow for the most negative index.
uint32_t magnitude(int32_t value)
{
    // Conversion to unsigned wraps modulo 2^32, so 0 minus it gives the magnitude: -3 becomes
    // 4294967293 and then 3.
    return value < 0 ? uint32_t(0) - uint32_t(value) : uint32_t(value);
}

} // namespace

std::shared_ptr<TQReflexion> TQReflexion::create()
{
    auto reflexion = std::make_shared<TQReflexion>();
    reflexion->init();
    return reflexion;
}

void TQReflexion::init()
{
    clearIndices();
    setMultiplicity(1);
    setDSpacing(0.0);
    setFReal(0.0);
    setFImag(0.0);
    setFMod(0.0);
    setPhaseAngle(0.0);
}

void TQReflexion::initWithReflexion(const std::shared_ptr<const TQReflexion> &other)
{
    // Default-constructed and not run through init, so a null source gives multiplicity 0 where
    // create gives 1.
    static const TQReflexion zero;
    assignFrom(other ? *other : zero);
}

std::shared_ptr<TQReflexion> TQReflexion::copyWithZone() const
{
    auto copy = std::make_shared<TQReflexion>();
    copy->assignFrom(*this);
    return copy;
}

void TQReflexion::assignFrom(const TQReflexion &source)
{
    setH(source.h());
    setK(source.k());
    setL(source.l());
    setMultiplicity(source.multiplicity());
    setDSpacing(source.dSpacing());
    setFReal(source.fReal());
    setFImag(source.fImag());
    setFMod(source.fMod());
    setPhaseAngle(source.phaseAngle());
}

int TQReflexion::compareByDSpacing(const std::shared_ptr<const TQReflexion> &other) const
{
    // The other's value goes first to reverse the order: 3.0 against 2.0 gives -1, so the larger
    // spacing comes first.
    return other ? compareValues(other->dSpacing(), dSpacing()) : 1;
}

// Signs are dropped: 1 -2 3 and -1 2 3 both give 1002003. A result of 0 from compareByHKL
// therefore does not mean equal indices; hasSameIndicesAs compares them with their signs.
uint32_t TQReflexion::hklSortKey() const
{
    // Unsigned arithmetic wraps like the 32-bit key it stands for.
    return magnitude(h()) * 1000000u + magnitude(k()) * 1000u + magnitude(l());
}

int TQReflexion::compareByHKL(const std::shared_ptr<const TQReflexion> &other) const
{
    return other ? compareValues(hklSortKey(), other->hklSortKey()) : 1;
}

bool TQReflexion::hasSameIndicesAs(const std::shared_ptr<const TQReflexion> &other) const
{
    return other && h() == other->h() && k() == other->k() && l() == other->l();
}

bool TQReflexion::hasBlankIndices() const
{
    return h() == 0 && k() == 0 && l() == 0;
}

void TQReflexion::clearIndices()
{
    setH(0);
    setK(0);
    setL(0);
}

QString TQReflexion::description() const
{
    return QString::asprintf("Reflexion: %3d%3d%3d  m: %2d  d: %4.2f  f: {%9.2e,%9.2e}", h(), k(), l(), multiplicity(),
                             dSpacing(), fReal(), fImag());
}

// The key strings must stay the same as those in initWithCoder. Modulus and phase are stored as
// they are, not derived from the real and imaginary parts.
void TQReflexion::encodeWithCoder(TQKeyedArchiver &coder) const
{
    coder.encodeInt32(h(), QStringLiteral("h"));
    coder.encodeInt32(k(), QStringLiteral("k"));
    coder.encodeInt32(l(), QStringLiteral("l"));
    coder.encodeInt32(multiplicity(), QStringLiteral("multiplicity"));
    coder.encodeDouble(dSpacing(), QStringLiteral("dSpacing"));
    coder.encodeDouble(fReal(), QStringLiteral("fReal"));
    coder.encodeDouble(fImag(), QStringLiteral("fImag"));
    coder.encodeDouble(fMod(), QStringLiteral("fMod"));
    coder.encodeDouble(phaseAngle(), QStringLiteral("phaseAngle"));
}

void TQReflexion::initWithCoder(TQKeyedUnarchiver &coder)
{
    setH(coder.decodeInt32ForKey(QStringLiteral("h")));
    setK(coder.decodeInt32ForKey(QStringLiteral("k")));
    setL(coder.decodeInt32ForKey(QStringLiteral("l")));
    setMultiplicity(coder.decodeInt32ForKey(QStringLiteral("multiplicity")));
    setDSpacing(coder.decodeDoubleForKey(QStringLiteral("dSpacing")));
    setFReal(coder.decodeDoubleForKey(QStringLiteral("fReal")));
    setFImag(coder.decodeDoubleForKey(QStringLiteral("fImag")));
    setFMod(coder.decodeDoubleForKey(QStringLiteral("fMod")));
    setPhaseAngle(coder.decodeDoubleForKey(QStringLiteral("phaseAngle")));
}
