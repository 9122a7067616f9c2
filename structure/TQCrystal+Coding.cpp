/*
 * Writes a crystal to a keyed archive and reads it back, with the base class handling the
 * structure part first in both directions. encodeWithCoder and initWithCoder are tied together by
 * their key strings and value kinds, so a key changed on one side must be changed on the other.
 * Site, symmetry, plane and similar lists pass through the two optional-array helpers, which keep
 * an absent list apart from an empty one. Restored values go in through the setters, and the
 * metric tensor is calculated once the cell has been read. A class stored by a new key also
 * belongs in codingClasses.
 */
#include "structure/TQCrystal.h"

#include "foundation/RecordCoding.h"
#include "model/TQLatticePlane.h"
#include "model/TQSite.h"
#include "model/TQSymmetryOperator.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

namespace {

// An absent array is written as null, so that it reads back absent rather
// than empty.
template <class T>
void encodeOptionalObjectArray(TQKeyedArchiver &coder, const TQObjectArrayRef<T> &objects, const QString &key)
{
    if (objects)
        coder.encodeObjectArray(*objects, key);
    else
        coder.encodeValue(QCborValue(QCborValue::Null), key);
}

// A value that is not an array, such as the null written for an absent list, comes back as a null
// reference. An empty stored array passes the test and is decoded like a full one.
template <class T>
TQObjectArrayRef<T> decodeOptionalObjectArray(TQKeyedUnarchiver &coder, const QString &key)
{
    // The raw value is looked at first, so the null marker does not reach the array decoder, which
    // expects a list of objects of class T.
    if (!coder.decodeValueForKey(key).isArray())
        return nullptr;
    return makeObjectArray(coder.decodeArrayOfObjectsOfClass<T>(key));
}

} // namespace

TQCodingClassList TQCrystal::codingClasses()
{
    // The list starts from the base class because the structure's own objects go into the same
    // archive.
    TQCodingClassList classes = TQStructure::codingClasses();
    classes.push_back(TQCodingClass::of<TQCrystal>());
    classes.push_back(TQCodingClass::of<TQSymmetryOperator>());
    // A site names the classes it needs itself, so a class added to TQSite's list is included here
    // without a change to this method.
    const TQCodingClassList siteClasses = TQSite::codingClasses();
    classes.insert(classes.end(), siteClasses.begin(), siteClasses.end());
    classes.push_back(TQCodingClass::of<TQUnitCellFrame>());
    classes.push_back(TQCodingClass::of<TQLatticePlane>());
    return classes;
}

void TQCrystal::encodeWithCoder(TQKeyedArchiver &coder) const
{
    TQStructure::encodeWithCoder(coder);
    coder.encodeDouble(a(), QStringLiteral("a"));
    coder.encodeDouble(b(), QStringLiteral("b"));
    coder.encodeDouble(c(), QStringLiteral("c"));
    coder.encodeDouble(alpha(), QStringLiteral("alpha"));
    coder.encodeDouble(beta(), QStringLiteral("beta"));
    coder.encodeDouble(gamma(), QStringLiteral("gamma"));
    // The starred cell values are written under keys of their own, and initWithCoder restores them
    // from there rather than working them out from the six values above.
    coder.encodeDouble(aStar(), QStringLiteral("aStar"));
    coder.encodeDouble(bStar(), QStringLiteral("bStar"));
    coder.encodeDouble(cStar(), QStringLiteral("cStar"));
    coder.encodeDouble(alphaStar(), QStringLiteral("alphaStar"));
    coder.encodeDouble(betaStar(), QStringLiteral("betaStar"));
    coder.encodeDouble(gammaStar(), QStringLiteral("gammaStar"));
    coder.encodeString(spaceGroupSymbol(), QStringLiteral("spacegroup"));
    // The value travels as a 32-bit integer and is narrowed to char again on reading, so the two
    // casts belong together.
    coder.encodeInt32(qint32(ltyp()), QStringLiteral("ltyp"));
    // The shift is read once, so the vector and the two separate component keys below come from
    // the same value.
    const VectorRec shift = originShift();
    encodeVectorRec(coder, QStringLiteral("originShift"), shift);
    // Older readers took the y and z of the shift from these keys.
    coder.encodeDouble(shift.y, QStringLiteral("originShift.x2"));
    coder.encodeDouble(shift.z, QStringLiteral("originShift.x3"));
    coder.encodeInt32(originChoice(), QStringLiteral("originChoice"));
    encodeOptionalObjectArray(coder, geps(), QStringLiteral("geps"));
    encodeOptionalObjectArray(coder, sites(), QStringLiteral("sites"));
    coder.encodeBool(isCentrosymmetric(), QStringLiteral("isCentrosymmetric"));
    coder.encodeBool(hasInversionOperator(), QStringLiteral("hasInversionOperator"));
    coder.encodeInt64(numAtomsInCell(), QStringLiteral("numAtomsInCell"));
    encodeVectorRec(coder, QStringLiteral("rangeMin"), rangeMin());
    encodeVectorRec(coder, QStringLiteral("rangeMax"), rangeMax());
    coder.encodeObject(cellFrame(), QStringLiteral("cellFrame"));
    encodeOptionalObjectArray(coder, latticePlanes(), QStringLiteral("latticePlanes"));
    coder.encodeBool(latticePlanesShapeMode(), QStringLiteral("latticePlanesShapeMode"));
}

void TQCrystal::initWithCoder(TQKeyedUnarchiver &coder)
{
    TQStructure::initWithCoder(coder);
    // If the structure part failed, reading stops here before a single crystal value has been set.
    if (coder.hasError())
        return;
    setA(coder.decodeDoubleForKey(QStringLiteral("a")));
    setB(coder.decodeDoubleForKey(QStringLiteral("b")));
    setC(coder.decodeDoubleForKey(QStringLiteral("c")));
    setAlpha(coder.decodeDoubleForKey(QStringLiteral("alpha")));
    setBeta(coder.decodeDoubleForKey(QStringLiteral("beta")));
    setGamma(coder.decodeDoubleForKey(QStringLiteral("gamma")));
    setAStar(coder.decodeDoubleForKey(QStringLiteral("aStar")));
    setBStar(coder.decodeDoubleForKey(QStringLiteral("bStar")));
    setCStar(coder.decodeDoubleForKey(QStringLiteral("cStar")));
    setAlphaStar(coder.decodeDoubleForKey(QStringLiteral("alphaStar")));
    setBetaStar(coder.decodeDoubleForKey(QStringLiteral("betaStar")));
    setGammaStar(coder.decodeDoubleForKey(QStringLiteral("gammaStar")));
    // This has to wait until the cell lengths and angles above are all in place; called earlier,
    // it would work from a partly read cell.
    calculateMetricTensor();
    setSpaceGroupSymbol(coder.decodeStringForKey(QStringLiteral("spacegroup")));
    setLtyp(char(coder.decodeInt32ForKey(QStringLiteral("ltyp"))));
    setOriginShift(decodeVectorRec(coder, QStringLiteral("originShift")));
    setOriginChoice(coder.decodeInt32ForKey(QStringLiteral("originChoice")));
    // The template argument names the class the stored objects must have. A list archived as null
    // reaches the setter as a null reference, not as an empty list.
    setGeps(decodeOptionalObjectArray<TQSymmetryOperator>(coder, QStringLiteral("geps")));
    setSites(decodeOptionalObjectArray<TQSite>(coder, QStringLiteral("sites")));
    setIsCentrosymmetric(coder.decodeBoolForKey(QStringLiteral("isCentrosymmetric")));
    setHasInversionOperator(coder.decodeBoolForKey(QStringLiteral("hasInversionOperator")));
    setNumAtomsInCell(coder.decodeInt64ForKey(QStringLiteral("numAtomsInCell")));
    setRangeMin(decodeVectorRec(coder, QStringLiteral("rangeMin")));
    setRangeMax(decodeVectorRec(coder, QStringLiteral("rangeMax")));
    setCellFrame(coder.decodeObjectOfClass<TQUnitCellFrame>(QStringLiteral("cellFrame")));
    setLatticePlanes(decodeOptionalObjectArray<TQLatticePlane>(coder, QStringLiteral("latticePlanes")));
    setLatticePlanesShapeMode(coder.decodeBoolForKey(QStringLiteral("latticePlanesShapeMode")));
}
