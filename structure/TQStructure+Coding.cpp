// A structure in a keyed archive and on the pasteboard.
#include "structure/TQStructure.h"

#include "foundation/RecordCoding.h"
#include "foundation/TQCodedAttributedString.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQCrystalAxes.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQLog.h"
#include "display/TQVolumetricDataset.h"
#include "display/TQGradient.h"
#include "display/TQPlotSpecs.h"
#include "foundation/TQReflectivity.h"
#include "structure/TQPolyhedron.h"

#include <QBuffer>
#include <QCborArray>

// Writes a structure to a keyed archive, rebuilds one from such an archive, and offers the same
// archive to the pasteboard. encodeWithCoder and initWithCoder mirror each other: a value survives
// only if both use the same key and matching types, and both hand the display settings to a second
// pair of methods that shares the coder and so its keys. Decoding fills in the archived values,
// then the transient state, and starts observing the arrays last. On the pasteboard the structure
// is the root object of an archive, and the reading options ask for that form.
const QString TQStructure::structurePasteboardType = TQLog::programIdentifier() + QStringLiteral(".structure");

namespace {

// Keeps both lists in their own order and does not drop duplicates, so a class named by two lists
// appears twice. The two arguments must be different lists, because a standard container may not
// insert a range taken from itself.
void appendClasses(TQCodingClassList &classes, const TQCodingClassList &more)
{
    classes.insert(classes.end(), more.begin(), more.end());
}

// The text is wrapped in a TQCodedAttributedString so that it can be archived as an object. Absent
// text is written as null under its key, while text that is present but empty still gets a
// wrapper, which keeps the two cases apart.
void encodeAttributedString(TQKeyedArchiver &coder, const std::optional<TQAttributedString> &text,
                            const QString &key)
{
    coder.encodeObject(text ? TQCodedAttributedString::createWithAttributedString(*text) : nullptr, key);
}

std::optional<TQAttributedString> decodeAttributedString(TQKeyedUnarchiver &coder, const QString &key)
{
    const auto coded = coder.decodeObjectOfClass<TQCodedAttributedString>(key);
    // A null object is how encodeAttributedString marks absent text, so it becomes nullopt here.
    // The test also has to come before the wrapper is dereferenced.
    if (!coded)
        return std::nullopt;
    return coded->attributedString();
}

// An absent array is written as null, so that it decodes as absent again and
// not as an empty array.
template <class T>
void encodeArray(TQKeyedArchiver &coder, const TQObjectArrayRef<T> &array, const QString &key)
{
    if (array)
        coder.encodeObjectArray(*array, key);
    else
        coder.encodeObject(nullptr, key);
}

// The raw value is examined first because only its kind tells absent from empty. Null, or any
// other value that is not an array, gives a null reference; an array with no elements passes the
// test and goes on to makeObjectArray. T must be the element class that was encoded under the key.
template <class T>
TQObjectArrayRef<T> decodeArray(TQKeyedUnarchiver &coder, const QString &key)
{
    if (!coder.decodeValueForKey(key).isArray())
        return nullptr;
    return makeObjectArray(coder.template decodeArrayOfObjectsOfClass<T>(key));
}

// The list is built on the first call and then shared by the writing and the reading side, so both
// name the same type. It copies structurePasteboardType at that moment, so the first call must
// come after that static string has been initialised.
const QStringList &structureTypes()
{
    static const QStringList types{TQStructure::structurePasteboardType};
    return types;
}

// The image must not be null: QImage cannot save a null image, and the result would be an empty
// byte array. encodeWithCoder makes that test before it calls.
QByteArray pngDataOfImage(const QImage &image)
{
    QByteArray data;
    // The buffer keeps a pointer to data and writes straight into it. Declaring data first means
    // that it is destroyed after the buffer that points to it.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

} // namespace

// Names the structure's own helper classes directly and takes the rest from the element classes,
// whose lists bring in whatever they declare for their own contents. A new kind of object written
// by encodeWithCoder belongs here too. TQReflectivity is listed once although five materials are
// encoded with it, since the list is about classes and not about keys.
TQCodingClassList TQStructure::codingClasses()
{
    TQCodingClassList classes{
        TQCodingClass::of<TQStructure>(),     TQCodingClass::of<TQCodedAttributedString>(),
        TQCodingClass::of<TQCrystalAxes>(),   TQCodingClass::of<TQPlotSpecs>(),
        TQCodingClass::of<TQGradient>(),      TQCodingClass::of<TQReflectivity>(),
    };
    appendClasses(classes, TQAtom::codingClasses());
    appendClasses(classes, TQBond::codingClasses());
    appendClasses(classes, TQPolyhedron::codingClasses());
    appendClasses(classes, TQBondSpecification::codingClasses());
    appendClasses(classes, TQAtomVector::codingClasses());
    appendClasses(classes, TQVolumetricDataset::codingClasses());
    return classes;
}

// Absence is written in two ways. The texts and the arrays atoms, bonds, polyhedra and bondSpecs
// put null under their key, while keywords, previewImage, atomVectors and datasets leave the key
// out. A new optional value needs a decoding step in initWithCoder that accepts the form chosen
// for it.
void TQStructure::encodeWithCoder(TQKeyedArchiver &coder) const
{
    coder.encodeDouble(minBallRadius(), QStringLiteral("minBallRadius"));
    encodeMatrixRec(coder, QStringLiteral("surfaceOriMat"), surfaceOriMat());
    encodeRect(coder, QStringLiteral("plotBounds"), plotBounds());
    coder.encodeString(name(), QStringLiteral("name"));
    encodeAttributedString(coder, notes(), QStringLiteral("notes"));
    // Only nullopt skips the key. An empty list is written as an empty array and comes back as an
    // empty list, not as absent keywords.
    if (const auto words = keywords())
        coder.encodeValue(QCborArray::fromStringList(*words), QStringLiteral("keywords"));
    encodeAttributedString(coder, infoOverview(), QStringLiteral("infoOverview"));
    encodeAttributedString(coder, infoPositions(), QStringLiteral("infoPositions"));
    coder.encodeBool(visible(), QStringLiteral("visible"));
    coder.encodeBool(isLocked(), QStringLiteral("isLocked"));
    // With no preview there is nothing to convert, so the key is left out. On the way back
    // QImage::fromData turns empty data into a null image, which is the same state.
    if (const QImage preview = previewImage(); !preview.isNull())
        coder.encodeData(pngDataOfImage(preview), QStringLiteral("previewImage"));
    encodeArray(coder, atoms(), QStringLiteral("atoms"));
    encodeArray(coder, bonds(), QStringLiteral("bonds"));
    encodeArray(coder, polyhedra(), QStringLiteral("polyhedra"));
    encodeArray(coder, bondSpecs(), QStringLiteral("bondSpecs"));
    // The reference is read once into a local, so the array that was tested is also the one that
    // is encoded. The same holds for the datasets below.
    if (const auto vectors = atomVectors())
        coder.encodeObjectArray(*vectors, QStringLiteral("atomVectors"));
    if (const auto sets = datasets())
        coder.encodeObjectArray(*sets, QStringLiteral("datasets"));
    coder.encodeBool(hasEllipsoids(), QStringLiteral("hasEllipsoids"));
    coder.encodeDouble(maxDim(), QStringLiteral("maxDim"));
    encodeVectorRec(coder, QStringLiteral("plotCentre"), plotCentre());
    encodeVectorRec(coder, QStringLiteral("viewDn"), viewDn());
    encodeMatrixRec(coder, QStringLiteral("oriMat"), oriMat());
    // The model type is archived as a plain 32-bit number, as are the surface, frame and label
    // choices in the settings. Those numbers are therefore part of the archive format, and
    // renumbering them would change what existing archives mean.
    coder.encodeInt32(modelType(), QStringLiteral("modelType"));
    coder.encodeObject(axes(), QStringLiteral("axes"));
    coder.encodeObject(plotSpecs(), QStringLiteral("plotSpecs"));
    coder.encodeObject(atomReflectivity(), QStringLiteral("atomReflectivity"));
    coder.encodeObject(bondReflectivity(), QStringLiteral("bondReflectivity"));
    coder.encodeObject(polyReflectivity(), QStringLiteral("polyReflectivity"));
    coder.encodeObject(surfReflectivity(), QStringLiteral("surfReflectivity"));
    coder.encodeObject(planeReflectivity(), QStringLiteral("planeReflectivity"));
    // The settings go into the same coder and not into a nested object, so their keys share one
    // namespace with the keys above. A setting must not reuse a name such as maxDim or visible.
    encodeSettingsWithCoder(coder);
}

// Every line has a partner in decodeSettingsWithCoder with the same key and the same stored kind,
// such as a double read as a double. Values are found by key, so the order of the lines is free,
// but adding, renaming or retyping one means changing both methods.
void TQStructure::encodeSettingsWithCoder(TQKeyedArchiver &coder) const
{
    coder.encodeInt32(polyFrameStyle(), QStringLiteral("polyFrameStyle"));
    coder.encodeDouble(polyFrameWidth(), QStringLiteral("polyFrameWidth"));
    coder.encodeDouble(polyTranslucency(), QStringLiteral("polyTranslucency"));
    coder.encodeDouble(sphereTranslucency(), QStringLiteral("sphereTranslucency"));
    coder.encodeBool(showSurface(), QStringLiteral("showSurface"));
    coder.encodeInt32(surfaceType(), QStringLiteral("surfaceType"));
    coder.encodeInt32(surfaceStyle(), QStringLiteral("surfaceStyle"));
    coder.encodeDouble(surfaceProbeRadius(), QStringLiteral("surfaceProbeRadius"));
    coder.encodeDouble(surfaceOpacity(), QStringLiteral("surfaceOpacity"));
    coder.encodeBool(useSurfaceColor(), QStringLiteral("useSurfaceColor"));
    encodeColorRec(coder, QStringLiteral("surfaceColorRec"), surfaceColorRec());
    coder.encodeDouble(minBSSphereRadius(), QStringLiteral("minBSSphereRadius"));
    coder.encodeDouble(bsSphereRadiusFrac(), QStringLiteral("bsSphereRadiusFrac"));
    coder.encodeDouble(bondRadiusFrac(), QStringLiteral("bondRadiusFrac"));
    coder.encodeDouble(stickRadiusFrac(), QStringLiteral("stickRadiusFrac"));
    coder.encodeDouble(thinBondRadiusFrac(), QStringLiteral("thinBondRadiusFrac"));
    coder.encodeDouble(atomBondLineWidth(), QStringLiteral("atomBondLineWidth"));
    coder.encodeDouble(ellipsoidProbability(), QStringLiteral("ellipsoidProbability"));
    coder.encodeDouble(ellipsoidSphereRadius(), QStringLiteral("ellipsoidSphereRadius"));
    coder.encodeBool(useEllipsoidsInPolyhedra(), QStringLiteral("useEllipsoidsInPolyhedra"));
    coder.encodeBool(allowConcavePolyhedra(), QStringLiteral("allowConcavePolyhedra"));
    coder.encodeBool(useCurvatureShadingForPolyhedra(), QStringLiteral("useCurvatureShadingForPolyhedra"));
    coder.encodeDouble(maxPolyhedralOutOfPlaneTolerance(), QStringLiteral("maxPolyhedralOutOfPlaneTolerance"));
    coder.encodeDouble(latticePlaneEdgeWidth(), QStringLiteral("latticePlaneEdgeWidth"));
    coder.encodeInt32(atomLabelType(), QStringLiteral("atomLabelType"));
    coder.encodeInt32(atomLabelPosition(), QStringLiteral("atomLabelPosition"));
    coder.encodeBool(atomLabelAutoPosition(), QStringLiteral("atomLabelAutoPosition"));
    coder.encodeString(labelFontName(), QStringLiteral("labelFontName"));
    coder.encodeDouble(labelFontSize(), QStringLiteral("labelFontSize"));
    coder.encodeDouble(monteCarloMinRatio(), QStringLiteral("monteCarloMinRatio"));
    coder.encodeDouble(monteCarloMaxRatio(), QStringLiteral("monteCarloMaxRatio"));
    coder.encodeDouble(leastSquaresGradientConvergence(), QStringLiteral("leastSquaresGradientConvergence"));
    coder.encodeDouble(leastSquaresDisplacementConvergence(), QStringLiteral("leastSquaresDisplacementConvergence"));
    coder.encodeDouble(monteCarloMinAcceptanceRatio(), QStringLiteral("monteCarloMinAcceptanceRatio"));
    coder.encodeDouble(monteCarloMaxAcceptanceRatio(), QStringLiteral("monteCarloMaxAcceptanceRatio"));
    coder.encodeBool(isSlab(), QStringLiteral("isSlab"));
    coder.encodeDouble(atomZMin(), QStringLiteral("atomZMin"));
    coder.encodeDouble(atomZMax(), QStringLiteral("atomZMax"));
}

// Decoding starts from the root initialiser (no defaults). A decoded structure
// is completed like a built one: it observes its own arrays and has an empty
// picking list, so its array notices, bond index and picking work.
void TQStructure::initWithCoder(TQKeyedUnarchiver &coder)
{
    // The flags start out false because nothing is observed yet: the arrays are only stored
    // further down, and observation begins with the last call of this method.
    m_isObservingAtoms.store(false);
    m_isObservingBonds.store(false);
    m_isObservingPolyhedra.store(false);
    // Surface points are not archived, so a decoded structure has none at first, even if
    // showSurface is decoded as true.
    setSurfacePoints(nullptr);

    setMinBallRadius(coder.decodeDoubleForKey(QStringLiteral("minBallRadius")));
    setSurfaceOriMat(decodeMatrixRec(coder, QStringLiteral("surfaceOriMat")));
    setPlotBounds(decodeRect(coder, QStringLiteral("plotBounds")));
    setName(coder.decodeStringForKey(QStringLiteral("name")));
    setNotes(decodeAttributedString(coder, QStringLiteral("notes")));
    // The raw value is fetched so that a list can be told from no list, as in decodeArray. An
    // empty array gives an empty list, and a value that is not an array gives nullopt.
    const QCborValue words = coder.decodeValueForKey(QStringLiteral("keywords"));
    if (words.isArray()) {
        QStringList keywordList;
        for (const QCborValue &word : words.toArray()) {
            // Elements that are not strings are skipped and the rest keep their order, so an array
            // of "a", 5 and "b" gives the keywords "a" and "b".
            if (word.isString())
                keywordList.append(word.toString());
        }
        setKeywords(keywordList);
    } else {
        setKeywords(std::nullopt);
    }
    setInfoOverview(decodeAttributedString(coder, QStringLiteral("infoOverview")));
    setInfoPositions(decodeAttributedString(coder, QStringLiteral("infoPositions")));
    setVisible(coder.decodeBoolForKey(QStringLiteral("visible")));
    setIsLocked(coder.decodeBoolForKey(QStringLiteral("isLocked")));
    setPreviewImage(QImage::fromData(coder.decodeDataForKey(QStringLiteral("previewImage"))));
    // These three arrays are stored straight into their members, so no setter for them runs while
    // the structure is only partly decoded. They are the arrays whose observing flags were cleared
    // above.
    m_atoms.store(decodeArray<TQAtom>(coder, QStringLiteral("atoms")));
    m_bonds.store(decodeArray<TQBond>(coder, QStringLiteral("bonds")));
    m_polyhedra.store(decodeArray<TQPolyhedron>(coder, QStringLiteral("polyhedra")));
    setBondSpecs(decodeArray<TQBondSpecification>(coder, QStringLiteral("bondSpecs")));
    setAtomVectors(decodeArray<TQAtomVector>(coder, QStringLiteral("atomVectors")));
    setDatasets(decodeArray<TQVolumetricDataset>(coder, QStringLiteral("datasets")));
    setHasEllipsoids(coder.decodeBoolForKey(QStringLiteral("hasEllipsoids")));
    setMaxDim(coder.decodeDoubleForKey(QStringLiteral("maxDim")));
    setPlotCentre(decodeVectorRec(coder, QStringLiteral("plotCentre")));
    setViewDn(decodeVectorRec(coder, QStringLiteral("viewDn")));
    setOriMat(decodeMatrixRec(coder, QStringLiteral("oriMat")));
    setModelType(coder.decodeInt32ForKey(QStringLiteral("modelType")));
    // Each object is requested with the class it was encoded with, and these classes also appear
    // in codingClasses. The two places have to agree if the type of a property changes.
    setAxes(coder.decodeObjectOfClass<TQCrystalAxes>(QStringLiteral("axes")));
    setPlotSpecs(coder.decodeObjectOfClass<TQPlotSpecs>(QStringLiteral("plotSpecs")));
    setAtomReflectivity(coder.decodeObjectOfClass<TQReflectivity>(QStringLiteral("atomReflectivity")));
    setBondReflectivity(coder.decodeObjectOfClass<TQReflectivity>(QStringLiteral("bondReflectivity")));
    setPolyReflectivity(coder.decodeObjectOfClass<TQReflectivity>(QStringLiteral("polyReflectivity")));
    setSurfReflectivity(coder.decodeObjectOfClass<TQReflectivity>(QStringLiteral("surfReflectivity")));
    setPlaneReflectivity(coder.decodeObjectOfClass<TQReflectivity>(QStringLiteral("planeReflectivity")));
    decodeSettingsWithCoder(coder);
    // The simulation engine is working state and has no key in the archive, so it is set to null
    // explicitly.
    setSimulationEngine(nullptr);

    // These flags are not archived either. They are set after the decoded values, so whatever the
    // earlier setters did, a decoded structure starts with no pending preview update, no primary
    // selection and no progress.
    setPreviewImageNeedsUpdate(false);
    setIsPrimarySelection(false);
    setProgressOK(false);
    // The reset runs before observation starts, and observation comes last because it needs the
    // arrays that were stored above.
    resetAfterInitialisation();
    startObservingAllArrays();
}

// Called by initWithCoder before startObservingAllArrays, so these setters run on a structure that
// is not yet observing its arrays.
void TQStructure::decodeSettingsWithCoder(TQKeyedUnarchiver &coder)
{
    setPolyFrameStyle(coder.decodeInt32ForKey(QStringLiteral("polyFrameStyle")));
    setPolyFrameWidth(coder.decodeDoubleForKey(QStringLiteral("polyFrameWidth")));
    setPolyTranslucency(coder.decodeDoubleForKey(QStringLiteral("polyTranslucency")));
    setSphereTranslucency(coder.decodeDoubleForKey(QStringLiteral("sphereTranslucency")));
    setShowSurface(coder.decodeBoolForKey(QStringLiteral("showSurface")));
    setSurfaceType(coder.decodeInt32ForKey(QStringLiteral("surfaceType")));
    setSurfaceStyle(coder.decodeInt32ForKey(QStringLiteral("surfaceStyle")));
    setSurfaceProbeRadius(coder.decodeDoubleForKey(QStringLiteral("surfaceProbeRadius")));
    setSurfaceOpacity(coder.decodeDoubleForKey(QStringLiteral("surfaceOpacity")));
    setUseSurfaceColor(coder.decodeBoolForKey(QStringLiteral("useSurfaceColor")));
    setSurfaceColorRec(decodeColorRec(coder, QStringLiteral("surfaceColorRec")));
    setMinBSSphereRadius(coder.decodeDoubleForKey(QStringLiteral("minBSSphereRadius")));
    setBsSphereRadiusFrac(coder.decodeDoubleForKey(QStringLiteral("bsSphereRadiusFrac")));
    setBondRadiusFrac(coder.decodeDoubleForKey(QStringLiteral("bondRadiusFrac")));
    setStickRadiusFrac(coder.decodeDoubleForKey(QStringLiteral("stickRadiusFrac")));
    setThinBondRadiusFrac(coder.decodeDoubleForKey(QStringLiteral("thinBondRadiusFrac")));
    setAtomBondLineWidth(coder.decodeDoubleForKey(QStringLiteral("atomBondLineWidth")));
    setEllipsoidProbability(coder.decodeDoubleForKey(QStringLiteral("ellipsoidProbability")));
    setEllipsoidSphereRadius(coder.decodeDoubleForKey(QStringLiteral("ellipsoidSphereRadius")));
    setUseEllipsoidsInPolyhedra(coder.decodeBoolForKey(QStringLiteral("useEllipsoidsInPolyhedra")));
    setAllowConcavePolyhedra(coder.decodeBoolForKey(QStringLiteral("allowConcavePolyhedra")));
    setUseCurvatureShadingForPolyhedra(coder.decodeBoolForKey(QStringLiteral("useCurvatureShadingForPolyhedra")));
    setMaxPolyhedralOutOfPlaneTolerance(coder.decodeDoubleForKey(QStringLiteral("maxPolyhedralOutOfPlaneTolerance")));
    setLatticePlaneEdgeWidth(coder.decodeDoubleForKey(QStringLiteral("latticePlaneEdgeWidth")));
    setAtomLabelType(coder.decodeInt32ForKey(QStringLiteral("atomLabelType")));
    setAtomLabelPosition(coder.decodeInt32ForKey(QStringLiteral("atomLabelPosition")));
    setAtomLabelAutoPosition(coder.decodeBoolForKey(QStringLiteral("atomLabelAutoPosition")));
    setLabelFontName(coder.decodeStringForKey(QStringLiteral("labelFontName")));
    setLabelFontSize(coder.decodeDoubleForKey(QStringLiteral("labelFontSize")));
    // The Monte Carlo and least squares limits are stored as doubles and narrowed to float here. A
    // double that was widened from a float narrows to exactly the same float, so repeated saving
    // and loading does not make such a value drift.
    setMonteCarloMinRatio(float(coder.decodeDoubleForKey(QStringLiteral("monteCarloMinRatio"))));
    setMonteCarloMaxRatio(float(coder.decodeDoubleForKey(QStringLiteral("monteCarloMaxRatio"))));
    setLeastSquaresGradientConvergence(float(coder.decodeDoubleForKey(QStringLiteral("leastSquaresGradientConvergence"))));
    setLeastSquaresDisplacementConvergence(
        float(coder.decodeDoubleForKey(QStringLiteral("leastSquaresDisplacementConvergence"))));
    setMonteCarloMinAcceptanceRatio(float(coder.decodeDoubleForKey(QStringLiteral("monteCarloMinAcceptanceRatio"))));
    setMonteCarloMaxAcceptanceRatio(float(coder.decodeDoubleForKey(QStringLiteral("monteCarloMaxAcceptanceRatio"))));
    setIsSlab(coder.decodeBoolForKey(QStringLiteral("isSlab")));
    setAtomZMin(coder.decodeDoubleForKey(QStringLiteral("atomZMin")));
    setAtomZMax(coder.decodeDoubleForKey(QStringLiteral("atomZMax")));
}

// ---- Pasteboard -------------------------------------------------------------------

QStringList TQStructure::writableTypesForPasteboard(const QMimeData *) const
{
    // Only the structure type is announced, although pasteboardPropertyListForType also answers a
    // request for plain text.
    return structureTypes();
}

// The requested type decides the form of the answer: archive bytes for the structure type, the
// description for plain text, and an invalid QVariant for any other type.
QVariant TQStructure::pasteboardPropertyListForType(const QString &type) const
{
    if (type == structurePasteboardType) {
        TQKeyedArchiver archiver;
        // The archive needs a shared reference to the root; the structure is
        // not handed out, only borrowed for the encoding.
        const std::shared_ptr<const TQCodingObject> root(std::shared_ptr<const TQCodingObject>(), this);
        // The root pointer comes from the aliasing constructor with an empty owner, so it has no
        // reference count and never deletes the structure. It is valid only while this object
        // lives, which is why the archiver and the pointer both stay local to this call.
        return archiver.encodedDataWithRootObject(root);
    }
    if (type == stringPasteboardType())
        return description();
    return QVariant();
}

// Only the structure type is marked as promised; plain text and any other type get no option.
TQPasteboardWritingOptions TQStructure::writingOptionsForType_pasteboard(const QString &type,
                                                                        const QMimeData *) const
{
    return type == structurePasteboardType ? TQPasteboardWritingOptions::Promised : TQPasteboardWritingOptions::None;
}

// Returns the same shared list as the writing side, so the type a structure announces is one that
// it also accepts.
QStringList TQStructure::readableTypesForPasteboard(const QMimeData *)
{
    return structureTypes();
}

// Must match the forms produced by pasteboardPropertyListForType: the structure type holds a keyed
// archive and the text type a string. Any other type is asked for as raw data.
TQPasteboardReadingOptions TQStructure::readingOptionsForType_pasteboard(const QString &type, const QMimeData *)
{
    if (type == structurePasteboardType)
        return TQPasteboardReadingOptions::AsKeyedArchive;
    if (type == stringPasteboardType())
        return TQPasteboardReadingOptions::AsString;
    return TQPasteboardReadingOptions::AsData;
}
