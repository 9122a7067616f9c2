/*
 * Sets up, copies and maintains the base state of a structure. Creation makes a bare object and
 * then fills it, either with defaults or from a source whose elements are duplicated and then
 * moved onto the new object's own atoms and rules. During both the observation flags are down, and
 * they go up as the last step. From then on the array setters react to a change: new atoms or
 * polyhedra are announced by a notification, new bonds drop the cached bond index. Requests for a
 * replot or for output also leave as notifications.
 */
#include "structure/TQStructure.h"

#include "foundation/MatrixMath.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQFonts.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQCrystalAxes.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQLog.h"
#include "platform/TQNotificationCenter.h"
#include "display/TQVolumetricDataset.h"
#include "display/TQPlotSpecs.h"
#include "foundation/TQReflectivity.h"
#include "structure/TQPolyhedron.h"

#include <QTimer>

#include <mutex>
#include <unordered_map>

const QString TQStructure::atomsArrayChangedNotification = QStringLiteral("StructureAtomsArrayChanged");
const QString TQStructure::polyhedraArrayChangedNotification = QStringLiteral("StructurePolyhedraArrayChanged");
const QString TQStructure::requiresReplotNotification = QStringLiteral("StructureRequiresReplot");
// Carries its text in the user info, under output for plain text and under attributedString for
// styled text, so a receiver has to look for both keys.
const QString TQStructure::requiresOutputNotification = QStringLiteral("StructureRequiresOutput");

namespace {

const QString kSubclassMethodMessage = QStringLiteral("subclass method passed to superclass!");

std::once_flag overbarFontOnce;
// Made on first use, as a QFont needs the application object, which does not exist yet while
// static objects are set up. It stays for the life of the process.
QFont *overbarFontInstance = nullptr;

void makeOverbarFont()
{
    std::call_once(overbarFontOnce, [] {
        overbarFontInstance = new QFont(TQFonts::fontForOverbarWithSize_bold_italic(10.0, false, false));
    });
}

using SpecificationMap = std::unordered_map<const TQBondSpecification *, std::shared_ptr<TQBondSpecification>>;

// Duplicates an array element by element. Order and length stay the same, which mapByIndex depends
// on to pair originals with copies. A null array stays null, but the elements are dereferenced and
// must not be null.
template <class T, class Copy>
TQObjectArrayRef<T> copiedArray(const TQObjectArrayRef<T> &source, Copy copyElement)
{
    if (!source)
        return nullptr;
    TQObjectArray<T> copies;
    copies.reserve(source->size());
    for (const std::shared_ptr<T> &element : *source)
        copies.push_back(copyElement(*element));
    return makeObjectArray(std::move(copies));
}

template <class T>
std::shared_ptr<T> copyOf(const std::shared_ptr<T> &object)
{
    return object ? object->copyWithZone() : nullptr;
}

std::shared_ptr<TQReflectivity> copyOfMaterial(const std::shared_ptr<TQReflectivity> &material)
{
    return material ? material->copy() : nullptr;
}

// The image of each element of the source array: the element at the same
// index of the copied array.
template <class T, class Map>
void mapByIndex(const TQObjectArrayRef<T> &source, const TQObjectArrayRef<T> &copy, Map &map)
{
    if (!source || !copy)
        return;
    // The keys are bare addresses of source elements, so the map is good only while those elements
    // are alive. If an element is listed twice, emplace keeps its first image.
    for (std::size_t i = 0; i < source->size() && i < copy->size(); ++i)
        map.emplace((*source)[i].get(), (*copy)[i]);
}

template <class Map, class Key>
typename Map::mapped_type imageIn(const Map &map, const Key *key)
{
    if (key == nullptr)
        return nullptr;
    const auto found = map.find(key);
    // Null stands for no counterpart; the repointing stores it and then tests for it to drop a
    // bond or vector.
    return found == map.end() ? nullptr : found->second;
}

void logDiscarded(std::size_t count, const char *kind)
{
    TQLog::processLog(QString::asprintf("-initWithStructure discarded %ld %s", long(count), kind));
}

} // namespace

// Leaves the object unfinished: init or initWithStructure has to follow before it is used.
TQStructure::TQStructure() = default;

TQStructure::~TQStructure()
{
    stopObservingPolyhedra();
    stopObservingBonds();
    stopObservingAtoms();
}

// ---- Creation and copying ---------------------------------------------------

void TQStructure::init()
{
    // With the flags down the setters below trigger no reaction while the object is half set up.
    m_isObservingAtoms.store(false);
    m_isObservingBonds.store(false);
    m_isObservingPolyhedra.store(false);
    makeOverbarFont();

    setMinBallRadius(0.0);
    clearCachedBondsToSearch();
    setSurfacePoints(nullptr);
    setSurfaceDataset(nullptr);
    setSurfaceOriMat(matrixIdentity());
    setVisAtomsForFastRotation(nullptr);
    setDateLastRotated(QDateTime());
    setRefreshOrthoCoordinatesTimer(nullptr);

    setName(QStringLiteral("Structure"));
    setNotes(std::nullopt);
    setKeywords(std::nullopt);
    setInfoOverview(std::nullopt);
    setInfoPositions(std::nullopt);
    setVisible(true);
    setIsPrimarySelection(false);
    setIsLocked(false);
    setPreviewImage(QImage());
    setPreviewImageNeedsUpdate(true);
    setSimulationEngine(nullptr);
    m_atoms.store(nullptr);
    m_bonds.store(nullptr);
    m_polyhedra.store(nullptr);
    setBondSpecs(nullptr);
    setAtomVectors(nullptr);
    // Empty rather than null, the same state a copy of a structure without datasets ends in.
    setDatasets(makeObjectArray<TQVolumetricDataset>({}));
    setHasEllipsoids(false);
    setIsSlab(false);
    setProgressOK(true);

    setMaxDim(100.0);
    setPlotCentre(VectorRec(0.0, 0.0, 0.0));
    setViewDn(VectorRec(0.0, 0.0, -1.0));
    setOriMat(matrixIdentity());

    setAxes(TQCrystalAxes::create());
    setPlotSpecs(TQPlotSpecs::create());
    // Runs after the fixed values above, so whatever it sets replaces them.
    loadDefaults();

    startObservingAllArrays();
}

void TQStructure::initWithStructure(const TQStructure *source)
{
    m_isObservingAtoms.store(false);
    m_isObservingBonds.store(false);
    m_isObservingPolyhedra.store(false);
    // A null source is allowed: the object then keeps the values it was constructed with, and none
    // of the defaults of init are applied.
    if (source != nullptr)
        copyContentsOfStructure(*source);
    resetAfterInitialisation();
    startObservingAllArrays();
}

bool TQStructure::initWithStructureA_structureB_fractionA(const TQStructure *, const TQStructure *, double)
{
    // The base class cannot mix two structures: it logs and answers false, leaving the object
    // unchanged.
    TQLog::processLog(kSubclassMethodMessage);
    return false;
}

std::shared_ptr<TQStructure> TQStructure::create()
{
    auto structure = std::make_shared<TQStructure>();
    structure->init();
    return structure;
}

std::shared_ptr<TQStructure> TQStructure::createWithStructure(const TQStructure *source)
{
    auto structure = std::make_shared<TQStructure>();
    structure->initWithStructure(source);
    return structure;
}

std::shared_ptr<TQStructure> TQStructure::copyWithZone() const
{
    std::shared_ptr<TQStructure> copy = newEmptyStructure();
    copy->initWithStructure(this);
    return copy;
}

std::shared_ptr<TQStructure> TQStructure::newEmptyStructure() const
{
    return std::make_shared<TQStructure>();
}

void TQStructure::copyContentsOfStructure(const TQStructure &source)
{
    setMinBallRadius(source.minBallRadius());
    setSurfaceOriMat(source.surfaceOriMat());
    setPlotBounds(source.plotBounds());
    // The points are duplicated into a vector of their own. Without points in the source nothing
    // is set here, and the value from construction stays.
    if (const auto points = source.surfacePoints())
        setSurfacePoints(std::make_shared<const std::vector<VectorRec>>(*points));
    setSurfaceDataset(copyOf(source.surfaceDataset()));

    // The suffix is added on each copy: Quartz becomes Quartz copy, and a copy of that Quartz copy
    // copy.
    setName(source.name() + QStringLiteral(" copy"));
    setNotes(source.notes());
    setKeywords(source.keywords());
    setInfoOverview(source.infoOverview());
    setInfoPositions(source.infoPositions());
    setVisible(source.visible());
    setIsLocked(source.isLocked());
    const QImage preview = source.previewImage();
    setPreviewImage(preview.isNull() ? QImage() : preview.copy());
    // A new preview is asked for only when the source had none; otherwise its picture is taken
    // over as it is.
    setPreviewImageNeedsUpdate(preview.isNull());
    // The engine and the primary selection stay with the source alone, so the copy starts without
    // either.
    setSimulationEngine(nullptr);
    setIsPrimarySelection(false);

    // The order matters: repointing pairs source and copied atoms by index, so it needs the arrays
    // in place and still in source order.
    copyElementArraysOfStructure(source);
    copySettingsOfStructure(source);
    repointCopiedElementsOfStructure(source);
}

void TQStructure::copyElementArraysOfStructure(const TQStructure &source)
{
    // The stores go straight to the members, so no notification is sent for arrays whose bonds and
    // polyhedra do not refer to the copied atoms yet.
    m_atoms.store(copiedArray<TQAtom>(source.atoms(), [](const TQAtom &atom) { return TQAtom::createWithAtom(&atom); }));
    m_bonds.store(copiedArray<TQBond>(source.bonds(), [](const TQBond &bond) { return bond.copyWithZone(); }));
    m_polyhedra.store(copiedArray<TQPolyhedron>(
        source.polyhedra(), [](const TQPolyhedron &polyhedron) { return polyhedron.copyWithZone(); }));
    setBondSpecs(copiedArray<TQBondSpecification>(source.bondSpecs(),
                                                  [](const TQBondSpecification &rule) { return rule.copyWithZone(); }));
    setAtomVectors(copiedArray<TQAtomVector>(source.atomVectors(),
                                             [](const TQAtomVector &vector) { return vector.copyWithZone(); }));
    TQVolumetricDatasetArrayRef datasets = copiedArray<TQVolumetricDataset>(
        source.datasets(), [](const TQVolumetricDataset &dataset) { return dataset.copyWithZone(); });
    setDatasets(datasets ? std::move(datasets) : makeObjectArray<TQVolumetricDataset>({}));
}

void TQStructure::copySettingsOfStructure(const TQStructure &source)
{
    setHasEllipsoids(source.hasEllipsoids());
    setMaxDim(source.maxDim());
    setPlotCentre(source.plotCentre());
    setViewDn(source.viewDn());
    setOriMat(source.oriMat());
    setModelType(source.modelType());
    // Axes, plot settings and reflectivities are objects, so they are duplicated: shared ones
    // would carry a change in the copy over to the source.
    setAxes(copyOf(source.axes()));
    const auto plotSpecs = source.plotSpecs();
    setPlotSpecs(plotSpecs ? plotSpecs->copy() : nullptr);
    setAtomReflectivity(copyOfMaterial(source.atomReflectivity()));
    setBondReflectivity(copyOfMaterial(source.bondReflectivity()));
    setPolyReflectivity(copyOfMaterial(source.polyReflectivity()));
    setSurfReflectivity(copyOfMaterial(source.surfReflectivity()));
    setPlaneReflectivity(copyOfMaterial(source.planeReflectivity()));
    setPolyFrameStyle(source.polyFrameStyle());
    setPolyFrameWidth(source.polyFrameWidth());
    setPolyTranslucency(source.polyTranslucency());
    setLatticePlaneEdgeWidth(source.latticePlaneEdgeWidth());
    setSphereTranslucency(source.sphereTranslucency());
    setShowSurface(source.showSurface());
    setSurfaceType(source.surfaceType());
    setSurfaceStyle(source.surfaceStyle());
    setSurfaceProbeRadius(source.surfaceProbeRadius());
    setUseSurfaceColor(source.useSurfaceColor());
    setSurfaceColorRec(source.surfaceColorRec());
    setSurfaceOpacity(source.surfaceOpacity());
    setMinBSSphereRadius(source.minBSSphereRadius());
    setBsSphereRadiusFrac(source.bsSphereRadiusFrac());
    setBondRadiusFrac(source.bondRadiusFrac());
    setStickRadiusFrac(source.stickRadiusFrac());
    setThinBondRadiusFrac(source.thinBondRadiusFrac());
    setAtomBondLineWidth(source.atomBondLineWidth());
    setEllipsoidProbability(source.ellipsoidProbability());
    setEllipsoidSphereRadius(source.ellipsoidSphereRadius());
    setUseEllipsoidsInPolyhedra(source.useEllipsoidsInPolyhedra());
    setAllowConcavePolyhedra(source.allowConcavePolyhedra());
    setUseCurvatureShadingForPolyhedra(source.useCurvatureShadingForPolyhedra());
    setMaxPolyhedralOutOfPlaneTolerance(source.maxPolyhedralOutOfPlaneTolerance());
    setAtomLabelType(source.atomLabelType());
    setAtomLabelPosition(source.atomLabelPosition());
    setAtomLabelAutoPosition(source.atomLabelAutoPosition());
    setLabelFontName(source.labelFontName());
    setLabelFontSize(source.labelFontSize());
    setMonteCarloMinRatio(source.monteCarloMinRatio());
    setMonteCarloMaxRatio(source.monteCarloMaxRatio());
    setLeastSquaresGradientConvergence(source.leastSquaresGradientConvergence());
    setLeastSquaresDisplacementConvergence(source.leastSquaresDisplacementConvergence());
    setMonteCarloMinAcceptanceRatio(source.monteCarloMinAcceptanceRatio());
    setMonteCarloMaxAcceptanceRatio(source.monteCarloMaxAcceptanceRatio());
    setIsSlab(source.isSlab());
    setAtomZMin(source.atomZMin());
    setAtomZMax(source.atomZMax());
}

// The copied bonds, polyhedra and vectors still point at the source's atoms
// and rules: move them onto the copy's own, and drop what has no counterpart
// (an element that referred to an atom outside the source's atom list).
void TQStructure::repointCopiedElementsOfStructure(const TQStructure &source)
{
    TQAtomMapTable atomMap;
    mapByIndex(source.atoms(), atoms(), atomMap);
    SpecificationMap specificationMap;
    mapByIndex(source.bondSpecs(), bondSpecs(), specificationMap);

    if (const TQBondArrayRef copiedBonds = bonds(); objectArrayCount(copiedBonds) > 0) {
        TQObjectArray<TQBond> kept;
        for (const std::shared_ptr<TQBond> &bond : *copiedBonds) {
            // An atom outside the source's list has no image and leaves null here, which the test
            // below uses to drop the bond.
            bond->setAtom1(imageIn(atomMap, bond->atom1().get()));
            bond->setAtom2(imageIn(atomMap, bond->atom2().get()));
            // A rule without an image only clears the bond's rule. The bond itself is kept as long
            // as it has both atoms.
            if (const auto rule = bond->spec())
                bond->setSpec(imageIn(specificationMap, rule.get()));
            if (bond->atom1() && bond->atom2())
                kept.push_back(bond);
        }
        // The bonds were changed in place, so the array is replaced only when some fell out: with
        // 8 of 10 kept, 2 are logged as discarded.
        if (kept.size() < copiedBonds->size()) {
            logDiscarded(copiedBonds->size() - kept.size(), "bonds");
            setBonds(makeObjectArray(std::move(kept)));
        }
    }

    if (const TQPolyhedronArrayRef copiedPolyhedra = polyhedra(); objectArrayCount(copiedPolyhedra) > 0) {
        TQObjectArray<TQPolyhedron> kept;
        for (const std::shared_ptr<TQPolyhedron> &polyhedron : *copiedPolyhedra) {
            // The polyhedron moves its own references and reports whether that worked; one that
            // answers false is dropped.
            if (polyhedron->updateAtomReferencesWithMapTable(atomMap))
                kept.push_back(polyhedron);
        }
        if (kept.size() < copiedPolyhedra->size()) {
            logDiscarded(copiedPolyhedra->size() - kept.size(), "polyhedra");
            setPolyhedra(makeObjectArray(std::move(kept)));
        }
    }

    if (const TQAtomVectorArrayRef copiedVectors = atomVectors(); objectArrayCount(copiedVectors) > 0) {
        TQObjectArray<TQAtomVector> kept;
        for (const std::shared_ptr<TQAtomVector> &vector : *copiedVectors) {
            vector->setHostAtom(imageIn(atomMap, vector->hostAtom().get()));
            if (vector->hostAtom())
                kept.push_back(vector);
        }
        if (kept.size() < copiedVectors->size()) {
            logDiscarded(copiedVectors->size() - kept.size(), "atom vectors");
            setAtomVectors(makeObjectArray(std::move(kept)));
        }
    }
}

// What every initialiser leaves behind whatever the source: no bond index
// (it belongs to the bonds it was built from).
void TQStructure::resetAfterInitialisation()
{
    // Needed as well because setBonds does not clear the index while the flags are down.
    clearCachedBondsToSearch();
}

// ---- Observation of the own arrays ------------------------------------------
//
// The structure watches its own array setters: a flag per array says whether
// the setter's reaction runs. The internal stores bypass the setters.

void TQStructure::startObservingAllArrays()
{
    startObservingPolyhedra();
    startObservingBonds();
    startObservingAtoms();
}

void TQStructure::startObservingAtoms()
{
    m_isObservingAtoms.store(true);
}

void TQStructure::startObservingBonds()
{
    m_isObservingBonds.store(true);
}

void TQStructure::startObservingPolyhedra()
{
    m_isObservingPolyhedra.store(true);
}

void TQStructure::stopObservingAtoms()
{
    m_isObservingAtoms.store(false);
}

void TQStructure::stopObservingBonds()
{
    m_isObservingBonds.store(false);
}

void TQStructure::stopObservingPolyhedra()
{
    m_isObservingPolyhedra.store(false);
}

void TQStructure::setAtoms(TQAtomArrayRef atoms)
{
    // Stored before the notification goes out, so an observer that reads the atoms in response
    // gets the new array.
    m_atoms.store(std::move(atoms));
    if (isObservingAtoms())
        TQNotificationCenter::defaultCenter().postNotification(atomsArrayChangedNotification, this);
}

void TQStructure::setBonds(TQBondArrayRef bonds)
{
    // Stored before the index is cleared. The other way round, a query in between could build an
    // index of the old bonds and keep it. With the flag down the caller has to clear the index
    // itself.
    m_bonds.store(std::move(bonds));
    if (isObservingBonds())
        clearCachedBondsToSearch();
}

void TQStructure::setPolyhedra(TQPolyhedronArrayRef polyhedra)
{
    m_polyhedra.store(std::move(polyhedra));
    if (isObservingPolyhedra())
        TQNotificationCenter::defaultCenter().postNotification(polyhedraArrayChangedNotification, this);
}

// ---- Requests -----------------------------------------------------------------

void TQStructure::requestAutoScale()
{
    // The plot is redimensioned only after the centre has moved to the centre of gravity, and the
    // plot settings are skipped when absent.
    setPlotCentre(centreOfGravity());
    redimensionPlot();
    if (const auto settings = plotSpecs())
        settings->setScale(0.0);
}

void TQStructure::requestNewSurface()
{
    // Only discards the present surface; nothing is computed here.
    setSurfacePoints(nullptr);
    setSurfaceDataset(nullptr);
}

void TQStructure::replotAndUpdatePreview()
{
    // Raised before posting, so a receiver that redraws at once already finds the preview marked
    // as stale.
    setPreviewImageNeedsUpdate(true);
    TQNotificationCenter::defaultCenter().postNotification(requiresReplotNotification, this);
}

void TQStructure::printOutput(const QString &output)
{
    TQNotificationCenter::defaultCenter().postNotification(requiresOutputNotification, this,
                                                           {{QStringLiteral("output"), output}});
}

void TQStructure::printAttributedString(const TQAttributedString &text)
{
    TQNotificationCenter::defaultCenter().postNotification(requiresOutputNotification, this,
                                                           {{QStringLiteral("attributedString"), QVariant::fromValue(text)}});
}

// ---- Derived values -------------------------------------------------------------

double TQStructure::bondRadius() const
{
    // The fraction is taken of minBallRadius: 0.25 of 1.2 gives 0.3. As init sets that radius to
    // 0, the answer is 0 until another value has been set.
    return bondRadiusFrac() * minBallRadius();
}

double TQStructure::stickRadius() const
{
    return stickRadiusFrac() * minBallRadius();
}

QColor TQStructure::surfaceColor() const
{
    const ColorRec color = surfaceColorRec();
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), 1.0f);
}

void TQStructure::setSurfaceColor(const QColor &color)
{
    ColorRec opaque = colorRecFromColor(color);
    // The alpha of the given colour is dropped; opacity is held apart in surfaceOpacity.
    opaque.alpha = 1.0;
    setSurfaceColorRec(opaque);
}

bool TQStructure::surfaceUsesVanDerWaalsRadii() const
{
    const int32_t type = surfaceType();
    return type == 2 || type == 3;
}

bool TQStructure::isValidElementSymbol(const QString &text)
{
    bool hasLetter = false;
    for (const QChar c : text) {
        // One character outside ASCII rejects the whole text. Digits and signs pass as long as a
        // letter is present: Fe3+ is accepted, while 12 and an empty text are not. No list of
        // elements is consulted.
        if (c.unicode() > 0x7f)
            return false;
        const char ascii = char(c.unicode());
        hasLetter = hasLetter || (ascii >= 'A' && ascii <= 'Z') || (ascii >= 'a' && ascii <= 'z');
    }
    return hasLetter;
}

QFont TQStructure::overbarFont()
{
    makeOverbarFont();
    return *overbarFontInstance;
}

// ---- Answers a crystal or molecule gives for itself -------------------------------

MatrixRec TQStructure::directMetricTensor() const
{
    // Identity means axes of unit length at right angles, for which lengths follow directly from
    // the coordinates.
    return matrixIdentity();
}

TQAtomDescriptorArrayRef TQStructure::atomsOrSites() const
{
    const TQAtomArrayRef current = atoms();
    if (!current)
        return nullptr;
    return makeObjectArray(TQObjectArray<TQAtomDescriptor>(current->begin(), current->end()));
}

void TQStructure::setAtomsOrSites(const TQAtomDescriptorArrayRef &descriptors)
{
    if (!descriptors) {
        m_atoms.store(nullptr);
        return;
    }
    TQObjectArray<TQAtom> atomList;
    atomList.reserve(descriptors->size());
    for (const std::shared_ptr<TQAtomDescriptor> &descriptor : *descriptors) {
        // The cast also gives null for a null entry, which then throws like any other non-atom.
        // The list is stored only after the loop, so on an exception the structure keeps its
        // present atoms.
        auto atom = std::dynamic_pointer_cast<TQAtom>(descriptor);
        if (!atom)
            throw TQInternalInconsistency(QStringLiteral("TQStructure: setAtomsOrSites was handed a descriptor that is not an atom"));
        atomList.push_back(std::move(atom));
    }
    // Bypasses setAtoms, so no notification is posted.
    m_atoms.store(makeObjectArray(std::move(atomList)));
}

QString TQStructure::description() const
{
    return kSubclassMethodMessage;
}
