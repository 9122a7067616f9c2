#pragma once

#include "foundation/GLMatrix4.h"
#include "foundation/TQAttributedString.h"
#include "foundation/TQPasteboardTypes.h"
#include "foundation/ValueRecords.h"
#include "foundation/TQAtomicProperty.h"
#include "model/TQRedBlueStereo.h"
#include "platform/TQCodingClass.h"
#include "platform/TQCodingObject.h"
#include "structure/TQFormulaDictionary.h"
#include "structure/SurfaceAtom.h"
#include "structure/TQStructureArrays.h"
#include "structure/TurboBondSearch.h"

#include <QColor>
#include <QHash>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QMimeData>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <typeinfo>
#include <vector>

class QTimer;
class TQBondIndex;
class TQCrystalAxes;
class TQDrawingView;
class TQElement;
class TQPlotSpecs;
class TQPreviewImageSource;
class TQReflectivity;
class TQSelection;
class TQStructureDrawSink;
class TQVisibleObjects;

// One structure in memory: its displayed atoms, bonds, coordination
// polyhedra, bonding rules, atom vectors and volumetric datasets, its
// orientation and plot geometry, and its display settings. TQCrystal and
// TQMolecule build on it.
//
// Element arrays are immutable and replaced whole through their setters.
// Replacing `atoms` posts "StructureAtomsArrayChanged", replacing `polyhedra`
// posts "StructurePolyhedraArrayChanged" (each once, on the default
// notification centre, with the structure as sender), and replacing `bonds`
// drops the sorted bond index. These reactions run only while the structure
// observes its own arrays, which it does from the end of every initialiser
// (decoding included) until it is destroyed; the class's own direct stores
// (height sorts, setAtomsOrSites, decoding) post nothing.
//
// Every property is read and written whole, so a reader on another thread
// (the view side's concurrent loops) never sees half a record or a released
// object.
//
// The structure's view side (orientation, view coordinates, depth fading,
// drawing, picking, red/blue stereo colours) and the molecular-surface builder
// keep the fields of the "view side" section; the drawing queues through the
// draw sink the renderer installs (TQStructureDrawSink) and touches no GL.
class TQStructure : public TQCodingObject, public TQRedBlueStereo, public std::enable_shared_from_this<TQStructure>
{
public:
    TQ_CODING_CLASS(TQStructure)

    // Settings keys.
    static const QString atomLabelFontNameKey; // "AtomLabelFontName"
    static const QString surfaceOpacityKey; // "SurfaceOpacity"
    static const QString modelTypeKey; // "ModelType"
    static const QString surfaceTypeKey; // "SurfaceType"
    static const QString surfaceStyleKey; // "SurfaceStyle"
    static const QString surfaceProbeRadiusKey; // "SurfaceProbeRadius"
    static const QString atomLabelTypeKey; // "AtomLabelType"
    static const QString atomLabelPositionKey; // "AtomLabelPosition"
    static const QString atomLabelFontSizeKey; // "AtomLabelFontSize"
    static const QString minBallAndStickSphereRadiusKey; // "MinBallAndStickSphereRadius"
    static const QString ballAndStickSphereRadiusFracKey; // "BallAndStickSphereRadiusFrac"
    static const QString bondRadiusFracKey; // "BondRadiusFrac"
    static const QString stickRadiusFracKey; // "StickRadiusFrac"
    static const QString thinBondRadiusFracKey; // "ThinBondRadiusFrac"
    static const QString ellipsoidProbabilityKey; // "EllipsoidProbability"
    static const QString ellipsoidSphereRadiusKey; // "EllipsoidSphereRadius"
    static const QString maxPolyhedralOutOfPlaneToleranceKey; // "MaxPolyhedralOutOfPlaneTolerance"
    static const QString atomBondLineWidthKey; // "AtomBondLineWidth"
    static const QString latticePlaneEdgeWidthKey; // "LatticePlaneEdgeWidth"
    static const QString sphereTranslucencyKey; // "SphereTranslucency"

    // Notices posted with the structure (as `const TQStructure *`) as sender.
    static const QString atomsArrayChangedNotification;     // "StructureAtomsArrayChanged"
    static const QString polyhedraArrayChangedNotification; // "StructurePolyhedraArrayChanged"
    static const QString requiresReplotNotification;        // "StructureRequiresReplot"
    static const QString requiresOutputNotification;        // "StructureRequiresOutput"

    // The private pasteboard type of a structure.
    static const QString structurePasteboardType;

    // Root initialiser: zero, NO, empty and absent everywhere; no defaults.
    TQStructure();
    ~TQStructure() override;
    TQStructure(const TQStructure &) = delete;
    TQStructure &operator=(const TQStructure &) = delete;

    // ---- Creation and copying -----------------------------------------------

    // An empty structure with the settings of the user defaults, observing its
    // own arrays.
    virtual void init();
    // An independent copy of the source: every element copied and re-pointed
    // at the copy's own atoms and rules; what cannot be re-pointed is dropped
    // with a log line. The copy is never the primary selection. A subclass
    // extends the copy through copyContentsOfStructure.
    void initWithStructure(const TQStructure *source);
    // Only a subclass can blend two structures: logs and makes nothing here.
    virtual bool initWithStructureA_structureB_fractionA(const TQStructure *a, const TQStructure *b, double fractionA);

    static std::shared_ptr<TQStructure> create();
    static std::shared_ptr<TQStructure> createWithStructure(const TQStructure *source);
    // A copy of the receiver's own class.
    std::shared_ptr<TQStructure> copyWithZone() const;

    // ---- Observation of the own arrays --------------------------------------

    void startObservingAtoms();
    void startObservingBonds();
    void startObservingPolyhedra();
    // Each does nothing unless its observation runs.
    void stopObservingAtoms();
    void stopObservingBonds();
    void stopObservingPolyhedra();
    bool isObservingAtoms() const { return m_isObservingAtoms.load(); }
    bool isObservingBonds() const { return m_isObservingBonds.load(); }
    bool isObservingPolyhedra() const { return m_isObservingPolyhedra.load(); }

    // ---- Requests -------------------------------------------------------------

    // Centres the plot on the centre of gravity, refits maxDim and asks the
    // view to fit its scale (scale 0).
    void requestAutoScale();
    // Drops the surface points and the surface dataset, so the surface is
    // built again at the next draw.
    void requestNewSurface();
    // Marks the preview stale and posts "StructureRequiresReplot".
    void replotAndUpdatePreview();
    // Post "StructureRequiresOutput" with {"output": text} or
    // {"attributedString": text}.
    void printOutput(const QString &output);
    void printAttributedString(const TQAttributedString &text);

    // ---- Fitting (view side, GL-free) -----------------------------------------

    // Mean view coordinates of the visible atoms; the origin when none is.
    virtual VectorRec centreOfGravity() const;
    // maxDim = max(1, 2R), R the reach about the centre of gravity of the
    // visible atoms (centre distance plus radius), of the tips of vectors on
    // visible atoms and of the visible voxels of the visible datasets.
    virtual void redimensionPlot();
    // R of redimensionPlot about the given point instead.
    double fittingReachAboutPoint(const VectorRec &centre) const;
    // atomZMax = the front (view z + radius) of the visible atoms; atomZMin =
    // atomZMax - maxDim (- 0.1 for a maxDim of 0, or one that is negative or
    // not finite). With nothing shown the range is the fitting sphere about
    // the centre of gravity. Afterwards both values are finite and within
    // single precision, with atomZMin <= atomZMax, so the depth-fading
    // profile mapped onto them (in double, then stored as floats) holds no
    // infinity or NaN.
    virtual void updateDepthFadingRange();

    // ---- Derived values --------------------------------------------------------

    double bondRadius() const;
    double stickRadius() const;
    // The surface colour, always opaque.
    QColor surfaceColor() const;
    // Keeps red, green and blue (an invalid colour gives black); alpha 1.
    void setSurfaceColor(const QColor &color);
    // Surface types 2 and 3 use van der Waals radii.
    bool surfaceUsesVanDerWaalsRadii() const;
    // Not empty, ASCII only, and with at least one ASCII letter.
    static bool isValidElementSymbol(const QString &text);
    // The 10-point overbar font of the summaries, made by the first plain
    // initialisation.
    static QFont overbarFont();

    // ---- Answers a crystal or molecule gives for itself -----------------------

    virtual double a() const { return 1.0; }
    virtual double b() const { return 1.0; }
    virtual double c() const { return 1.0; }
    virtual double alpha() const { return 90.0; }
    virtual double beta() const { return 90.0; }
    virtual double gamma() const { return 90.0; }
    virtual double volume() const { return 1.0; }
    virtual MatrixRec directMetricTensor() const;
    virtual TQSiteArrayRef sites() const { return nullptr; }
    virtual TQAtomArrayRef visibleCellAtoms() { return nullptr; }
    virtual TQAtomArrayRef arrayOfAtomsInZerothCell() { return nullptr; }
    virtual VectorRec rangeMin() const { return VectorRec(0.0, 0.0, 0.0); }
    virtual VectorRec rangeMax() const { return VectorRec(1.0, 1.0, 1.0); }
    virtual bool rangeIncludesPoint(VectorRec) const { return true; }
    virtual std::shared_ptr<const TQSiteIndexMap> siteIndicesForSites() const { return nullptr; }
    virtual QString rangeStringForAxis(int) const { return QStringLiteral("-"); }
    // The atoms as descriptors (a crystal answers its sites).
    virtual TQAtomDescriptorArrayRef atomsOrSites() const;
    // Stores the descriptors, which must all be atoms, as `atoms` directly
    // (no notice).
    virtual void setAtomsOrSites(const TQAtomDescriptorArrayRef &descriptors);
    virtual bool isMolecule() const { return false; }
    virtual QString description() const;
    virtual QImage iconImage() const { return QImage(); }
    // A structure is a leaf of the outline views, without children.
    bool isLeaf() const { return true; }
    TQObjectArrayRef<TQStructure> children() const { return nullptr; }

    // ---- Display settings and factory defaults (TQStructure+Defaults.cpp) ----

    static QVariantMap factoryDefaults();
    static QVariantMap reflectanceFactoryDefaults();
    static QVariantMap surfaceFactoryDefaults();
    static QVariantMap labelFactoryDefaults();
    static QVariantMap ballAndStickFactoryDefaults();
    static QVariantMap ellipsoidFactoryDefaults();
    static QVariantMap polyhedralFactoryDefaults();
    static QVariantMap lineFactoryDefaults();

    void loadDefaults();
    virtual void loadUnitCellDefaults() {}
    void loadAxesDefaults();
    void loadReflectanceDefaults();
    void loadSurfaceDefaults();
    void loadLabelDefaults();
    void loadBallAndStickDefaults();
    void loadEllipsoidDefaults();
    void loadPolyhedralDefaults();
    void loadLineDefaults();
    void loadBackgroundDefaults();
    void loadLightingDefaults();
    void loadDepthFadingDefaults();
    void loadPerspectiveDefaults();
    void loadStereoDefaults();

    // ---- Keyed archive and pasteboard (TQStructure+Coding.cpp) ---------------

    static bool supportsSecureCoding() { return true; }
    // Every class a structure's archive may hold.
    static TQCodingClassList codingClasses();
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

    QStringList writableTypesForPasteboard(const QMimeData *pasteboard) const;
    // The keyed archive (QByteArray) for the private type, the description for
    // the plain-text type, nothing otherwise.
    QVariant pasteboardPropertyListForType(const QString &type) const;
    TQPasteboardWritingOptions writingOptionsForType_pasteboard(const QString &type, const QMimeData *pasteboard) const;
    static QStringList readableTypesForPasteboard(const QMimeData *pasteboard);
    static TQPasteboardReadingOptions readingOptionsForType_pasteboard(const QString &type, const QMimeData *pasteboard);

    // ==== Bonding, bond search and polyhedron generation ======================
    // (TQStructure+Bonding.cpp, TQStructure+BondSearch.cpp,
    // TQStructure+PolyhedronGeneration.cpp)
    //
    // Editing of bonds and bonding rules, the search that turns the rules into
    // bonds, and the coordination polyhedra built from the bonds. The viewer
    // never runs them (documents carry their bonds and polyhedra); the
    // reference-library builder does. Every change replaces `bonds`,
    // `polyhedra` or `bondSpecs` whole. "Redraw" is replotAndUpdatePreview.

    // Posted with the structure as sender when the rules change the bonding.
    static const QString coordinationNumbersChangedNotification; // "Coordination Numbers Changed"

    // -- Bond editing --

    // A measurement bond (style 6, secondary, labelled), whether or not the
    // pair is bonded already; redraw.
    void addBondMeasurementFromAtom_toAtom(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b);
    std::shared_ptr<TQBond> addBondFromAtom_toAtom(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b);
    // A new bond with the class-wide defaults and the polyhedra of both atoms
    // rebuilt; nullptr when the pair is bonded already.
    std::shared_ptr<TQBond> addBondFromAtom_toAtom_replot(const std::shared_ptr<TQAtom> &a,
                                                          const std::shared_ptr<TQAtom> &b, bool replot);
    void labelBondFromAtom_toAtom(const TQAtom *a, const TQAtom *b);
    // Removes the pair's bond and the polyhedra of either atom that have the
    // other as a vertex. No redraw.
    void deleteBondFromAtom_toAtom(const TQAtom *a, const TQAtom *b);
    void deleteSelectedBonds();
    // Removes the bonds and the polyhedra they touch; redraw.
    void deleteBonds(const TQObjectArray<TQBond> &bonds);
    // Rebuilds the atom's polyhedron from its primary neighbours; NO, and
    // nothing changed, with fewer than 3 neighbours.
    bool updatePolyhedronForAtom(const std::shared_ptr<TQAtom> &atom);

    // -- Bonding rules --

    // Makes the two atoms' elements bond at their present distance d: a
    // matching rule is widened to reach 1.15 d (and down to d), else a new
    // primary rule of 0 to 1.15 d is added; redraw.
    void addBondSpecificationFromAtom_toAtom(const TQAtom *a, const TQAtom *b);
    void addBondSpecificationFromSymbol_toSymbol_minDistance_maxDistance(const QString &fromSymbol,
                                                                        const QString &toSymbol, double minDistance,
                                                                        double maxDistance);
    void addBondSpecification(const std::shared_ptr<TQBondSpecification> &rule);
    void addBondsForSpecification(const std::shared_ptr<TQBondSpecification> &rule);
    void updateBondSpecification(const std::shared_ptr<TQBondSpecification> &rule);
    void removeBondSpecification(const std::shared_ptr<TQBondSpecification> &rule);
    void removeBondsForSpecification(const TQBondSpecification *rule);
    // Keeps the rules both of whose elements occur; none left stores nullptr.
    void purgeUnusedBondSpecifications();

    // -- Bond search --

    // Only the kinds of structure that know their chemistry generate bonds
    // automatically; here it logs and does nothing.
    virtual void autoGenerateBonds();
    // Adds the bonds of every rule; rules are searched at the same time and
    // merged one after the other in rule order.
    void generateBonds();
    void generateBondsForSpecification(const std::shared_ptr<TQBondSpecification> &rule);
    void resetBonding();
    void clearBonding();
    // The atoms that may take new bonds (in a crystal: inside the displayed
    // range and, when every rule is primary, not yet saturated).
    std::vector<TurboAtom> turboAtomsWithCount();
    // The positions of the records of that symbol, ascending; empty for none.
    static std::vector<int64_t> indicesForAtoms_withElementSymbol_count(const std::vector<TurboAtom> &records,
                                                                        const std::string &symbol);
    // The rule's pairs, each unordered pair once, with min <= d <= max; empty
    // when one of its elements has no atoms.
    static std::vector<TurboBond> newBondsForSpecification_atoms_count_bondsFound(const TQBondSpecification *rule,
                                                                                 const std::vector<TurboAtom> &records);
    // The same search run concurrently over the from positions, with
    // min <= d < max and distances; a pair of one list is found in each order.
    static std::vector<TurboBond> turboBondsFromIndices_count_toIndices_count_turboAtoms_count_minDistance_maxDistance_numBondsFound(
        const std::vector<int64_t> &fromPositions, const std::vector<int64_t> &toPositions,
        const std::vector<TurboAtom> &records, double minDistance, double maxDistance);
    // Appends a bond of the rule for each pair not bonded yet.
    void copyTurboBonds_count_forSpecification(const std::vector<TurboBond> &pairs,
                                               const std::shared_ptr<TQBondSpecification> &rule);

    // -- Hydrogen bonds --

    // "O", "N", "S", "F", "Cl", "Br".
    static QStringList hydrogenBondAcceptors();
    bool canHaveHydrogenBonds() const;
    void autoGenerateHydrogenBonds();

    // -- Polyhedra and coordination --

    // A polyhedron around every atom that hosts none and has at least 3
    // primary neighbours (in a crystal, at least its site's coordination).
    void generatePolyhedra();
    // "No bonds", or "[n]" with the shape of the coordination: "[4] tetrahedral".
    QString coordinationStringForAtomDescriptor(const TQAtomDescriptor *descriptor);
    using TQPolyhedronDescriptorMap = std::unordered_map<const TQAtomDescriptor *, std::shared_ptr<TQPolyhedron>>;
    QString coordinationStringForAtomDescriptor_mapTable(const TQAtomDescriptor *descriptor,
                                                         const TQPolyhedronDescriptorMap *polyhedra);

    // -- Purging --

    void purgeUnusedBondsAndPolyhedra();
    // An absent or empty list drops every bond and polyhedron.
    void purgeUnusedBondsAndPolyhedraForRetainedAtoms(const TQAtomArrayRef &atoms);
    void purgeUnusedBondsForRetainedAtoms(const TQAtomArrayRef &atoms);
    void purgeUnusedPolyhedraForRetainedAtoms(const TQAtomArrayRef &atoms);
    // ==========================================================================

    // ---- Bond index storage --------------------------------------------------
    //
    // The sorted bond index of the topology queries (TQBondIndex): built on
    // first use from `bonds` and dropped whenever `bonds` is replaced through
    // setBonds.

    std::shared_ptr<const TQBondIndex> cachedBondsToSearch() const { return m_cachedBondsToSearch.load(); }
    void setCachedBondsToSearch(std::shared_ptr<const TQBondIndex> index)
    {
        m_cachedBondsToSearch.store(std::move(index));
    }
    void clearCachedBondsToSearch() { m_cachedBondsToSearch.store(nullptr); }

    // ==== Topology, formula and element lists ==================================
    // (TQStructure+Topology.cpp, TQStructure+Formula.cpp,
    // TQStructure+FormulaParsing.cpp, TQStructure+ElementLists.cpp)
    // The height sorts store m_atoms and m_polyhedra directly, which posts
    // nothing. Members of these concerns are declared between the markers.
    // ---- begin topology and formula members ----

    // -- Sorted bond index and bonded neighbours (TQStructure+Topology.cpp) --
    //
    // The sorted array lists every bond twice, once under each of its atoms as
    // first atom (the entry under the bond's second atom is a copy with the
    // atoms exchanged), sorted by the identity of the first atom: an atom's
    // entries stand together and their second atoms are its bonded partners.
    // Absent (nullptr) when there are no bonds. The queries answer from the
    // structure's TQBondIndex, the same listing by reference to the bonds,
    // built by the first query that needs it and kept in cachedBondsToSearch
    // until `bonds` is replaced.

    static TQBondArrayRef sortedArrayForSearchingBonds(const TQBondArrayRef &bonds);
    TQBondArrayRef sortedArrayForOneSidedBondSearch() const;
    TQBondArrayRef sortedArrayForOneSidedPrimaryBondSearch() const;
    // The primary bonds in `bonds` order (nullptr without bonds).
    TQBondArrayRef primaryBonds() const;
    // YES and the position of the atom's first entry in a non-empty index.
    static bool findBondWithAtom1_inSortedBondsArray_index(const TQAtom *atom, const TQObjectArray<TQBond> &sorted,
                                                           qint64 &index);

    // Neighbours in index order: nullptr for no atom or no bonds, empty when
    // the atom has no such bond.
    TQAtomArrayRef bondedNeighboursForAtom_includeSecondary(const TQAtom *atom, bool includeSecondary);
    TQAtomArrayRef bondedNeighboursForAtom(const TQAtom *atom);
    TQAtomArrayRef primaryBondedNeighboursForAtom(const TQAtom *atom);
    qint64 numPrimaryBondedNeighboursForAtom(const TQAtom *atom);
    // The index entries of the atom: where it is a bond's second atom the
    // entry is a copy with the atoms exchanged, not the bond of `bonds`.
    TQBondArrayRef bondsContainingAtom(const TQAtom *atom);
    // nullptr when there are none.
    TQBondArrayRef primaryBondsContainingAtom(const TQAtom *atom);
    bool containsBondFromAtom_toAtom(const TQAtom *a, const TQAtom *b);
    // The first bond of `bonds` joining the two atoms, in either order.
    std::shared_ptr<TQBond> bondFromAtom_toAtom(const TQAtom *a, const TQAtom *b) const;

    // -- Counts and coordination --

    qint64 numVisiblePrimaryBondedNeighboursForAtom(const TQAtom *atom);
    bool isFullyVisiblyBondedForAtom(const TQAtom *atom);
    // Primary bonds of the atom with a length in [minLength, maxLength] to an
    // atom of that principal element.
    qint64 numBondsFromAtom_toElementSymbol_inRange_to(const TQAtom *atom, const QString &symbol, double minLength,
                                                       double maxLength);
    qint64 coordNumForAtom(const TQAtom *atom);
    // An atom as coordNumForAtom, a site its coordination number, else 0.
    qint64 coordNumForAtomDescriptor(const TQAtomDescriptor *descriptor);
    // The atoms `level` primary bonds away, reached through no nearer shell;
    // the atom alone for a level below 1.
    TQAtomArrayRef neighboursForAtom_atNthLevel(const std::shared_ptr<TQAtom> &atom, qint64 level);

    // -- Geometry of the bond renderer --

    // The mean unit normal of the plane through the bond's atoms and their
    // primary neighbours, (0, 0, 1) when there is none.
    VectorRec vectorNormalToBondingPlaneAroundBond(const TQBond *bond);
    bool shouldDrawElbowJointForBond_atom(const TQBond *bond, const TQAtom *atom);
    bool shouldDrawElbow1ForBond(const TQBond *bond);
    bool shouldDrawElbow2ForBond(const TQBond *bond);

    // -- Polyhedra by host --

    using TQPolyhedronHostIndex = std::unordered_map<const TQAtom *, std::shared_ptr<TQPolyhedron>>;
    // Each host atom to its polyhedron; the later of two on one host wins.
    TQPolyhedronHostIndex indexPolyhedraByHostAtom() const;
    std::shared_ptr<TQPolyhedron> polyhedronWithHostAtom(const TQAtom *atom) const;
    std::shared_ptr<TQPolyhedron> polyhedronWithHostSite(const TQSite *site) const;
    // Bisection over polyhedra sorted by the identity of their host atoms.
    static std::shared_ptr<TQPolyhedron> polyhedronWithHostAtom_inSortedArray(
        const TQAtom *atom, const TQObjectArray<TQPolyhedron> &sorted);

    // -- Other queries --

    // In atomic mass units; 0 when an element has no known mass.
    double molecularMassIncludeHiddenAtoms(bool includeHidden) const;
    // A crystal answers the formula of its unit cell.
    virtual QString formulaString() const;
    // The order of the kinds of structure: plain 0, crystal 1, molecule 2.
    virtual int ranking() const { return 0; }
    int compareByTitle(const TQStructure *other) const;
    // Visible structures first.
    int compareByVisibility(const TQStructure *other) const;
    // The higher ranking first.
    int compareByType(const TQStructure *other) const;
    void sortAtomsByHeightAscending();
    void sortAtomsByHeightDescending();
    void sortPolyhedraByHeightDescending();
    void sortAtomsAndPolyhedraByHeightDescending();
    VectorRec relativeCoordinatesForAtom(const TQAtom *atom) const;
    double relativeHeightForZCoordinate(double z) const;
    TQAtomArrayRef arrayOfAtomsWithElementSymbol(const QString &symbol) const;
    // Each non-empty atom-or-site label to the atoms bearing it.
    QMap<QString, TQObjectArray<TQAtom>> mapAtomsToLabels() const;
    // The first position whose label equals the label in an array sorted by
    // label; -1 when there is none.
    static qint64 indexOfFirstAtomOrSiteWithLabel_inSortedArray(const QString &label,
                                                                const TQObjectArray<TQAtomDescriptor> &sorted);
    // Keeps the bonding rules both of whose elements occur in the structure.
    void validateBondSpecifications();

    // The bond search and clusters belong to the kinds of structure that
    // build them; a plain structure builds nothing.
    virtual void generate() {}
    virtual void calculateCoordinationRangeWithBondSpecification(TQBondSpecification *) {}
    virtual void calculateCoordinationNumbers() {}
    virtual void defineClusterAroundPoint_from_to(VectorRec, double, double) {}
    virtual void defineClusterAroundAtomOrSiteWithLabel_from_to(const QString &, double, double) {}
    virtual std::shared_ptr<std::unordered_map<const TQAtom *, std::shared_ptr<TQAtom>>>
    mapAtomsToStructure_maxDistance(const TQStructure *, double) const
    {
        return nullptr;
    }
    // Hands the mean fractional coordinates of the visible selected atoms on
    // to defineClusterAroundPoint_from_to.
    void defineClusterAroundSelectionFrom_to(double innerDistance, double outerDistance);

    // -- Element lists, colours and visibility (TQStructure+ElementLists.cpp) --

    // Each principal element symbol once, in ascending order (a crystal
    // answers from its sites).
    virtual QStringList arrayOfElementSymbols() const;
    static QStringList arrayOfElementSymbolsFromAtomDescriptors(TQObjectArray<TQAtomDescriptor> descriptors);
    // One symbol per run of equal symbols, in the given order.
    static QStringList arrayOfElementSymbolsFromSortedAtomDescriptors(const TQObjectArray<TQAtomDescriptor> &sorted);
    // An element entry (symbol, colour, radius) per run of one symbol in the
    // order by occupancy, from the run's first descriptor.
    virtual TQObjectArrayRef<TQElement> arrayOfElements() const;
    static TQObjectArrayRef<TQElement> arrayOfElementsFromAtomDescriptors(TQObjectArray<TQAtomDescriptor> descriptors);
    // An invalid colour when no atom has the symbol.
    QColor colorForElementSymbol(const QString &symbol) const;
    QMap<QString, QColor> colorsForElementSymbols() const;
    // NO, and the radius untouched, when no atom has the symbol.
    bool findRadiusForElementSymbol_radius(const QString &symbol, double &radius) const;
    QMap<QString, double> radiiForElementSymbols() const;
    qint64 numVisibleAtoms() const;
    TQAtomArrayRef visibleAtoms() const;
    // The bonds both of whose atoms exist and are visible; nullptr when none.
    TQBondArrayRef visibleBonds() const;
    virtual QStringList arrayOfAtomLabels() const;
    TQBondSpecificationArrayRef primaryBondSpecs() const;
    TQBondSpecificationArrayRef secondaryBondSpecs() const;
    // Colours and radii from the element table; polyhedra take their host's
    // colour.
    virtual void resetAtomColorsAndRadii();

    // -- Chemical formula (TQStructure+Formula.cpp, TQStructure+FormulaParsing.cpp) --
    //
    // A formula dictionary maps an element symbol (or the pseudo-symbols "OH"
    // for hydroxyl and "Wa" for water) to its amount, a number holding a
    // double. Formula text lists the items in formula order, each a name and
    // its amount text ending in one blank: 'Fe2 O3 ', 'Na Cl '.

    // The formula of the atoms shown (all atoms with includeHidden), with
    // absolute amounts.
    QString formulaStringForDisplayedAtomsIncludingHidden(bool includeHidden) const;

    static QString formulaStringForAtoms_useRelativeAmounts(const TQObjectArray<TQAtom> &atoms,
                                                            bool useRelativeAmounts);
    // Occupancies summed per symbol over the atoms (an atom with a site counts
    // its site's occupants); reduced when useRelativeAmounts is set.
    static TQFormulaDictionary formulaDictionaryForAtoms_useRelativeAmounts(const TQObjectArray<TQAtom> &atoms,
                                                                            bool useRelativeAmounts);
    // Divides every amount by their common divisor (whole thousandths) when it
    // is above 1; a single entry becomes 1.
    static void optimizeFormulaDictionary(TQFormulaDictionary &dictionary);
    static QString formulaStringWithDictionary(const TQFormulaDictionary &dictionary);
    // With relative amounts, a single entry is its bare symbol.
    static QString formulaStringWithDictionary_useRelativeAmounts(const TQFormulaDictionary &dictionary,
                                                                  bool useRelativeAmounts);
    // Alphabetical, carbon and hydrogen first in an organic formula, else
    // Al, Si, C, O, N, F, Cl, Br, I, OH and Wa moved to the end in that order.
    static QStringList sortedElementsForFormulaDictionary(const TQFormulaDictionary &dictionary);
    // "2 ", "0.5 ", "0.333 ", "3.0 " for 2.9996, and a blank alone for 1.
    static QString stringForChemicalFormulaAmount(double amount);
    static bool isOrganicStructureWithAtoms(const TQObjectArray<TQAtom> &atoms);
    // A tagged formula wider than maxWidth points in the font, broken after
    // blanks and subscripts into lines that start with a tab. Main thread.
    static QString splitFormulaString_forFont_maxWidth(const QString &taggedFormula, const QFont &font,
                                                       double maxWidth);

    // The parsers. Nothing for a null or empty text, and nothing for text
    // beyond their limits: a blank-separated token of more than 31 letters in
    // the element lists, an amount of more than 255 characters after a symbol
    // in the space-delimited dictionary, more than 1023 bytes of trimmed text
    // or an amount of more than 254 characters in the arbitrary parsers.
    static std::optional<QStringList> arrayOfElementsWithSpaceDelimitedFormulaString(const QString &text);
    static std::optional<QStringList> arrayOfElementsWithArbitraryFormulaString(const QString &text);
    static std::optional<TQFormulaDictionary> dictionaryWithSpaceDelimitedFormulaString(const QString &text);
    static std::optional<TQFormulaDictionary> dictionaryWithArbitraryFormulaString(const QString &text);
    // A missing entry counts as 0.
    static void addElement_amount_toDictionary(const QString &symbol, double amount, TQFormulaDictionary &dictionary);
    // The sum of the values that are numbers.
    static double formulaSumForDictionary(const TQFormulaDictionary &dictionary);
    // Runs of digits and points between "<sub>" and "</sub>".
    static std::optional<QString> taggedStringForFormulaString(const QString &formula);
    // Unicode subscript digits, blanks removed: 'Mg2 Si O4 ' gives 'Mg₂SiO₄'.
    static std::optional<QString> subscriptedStringForFormulaString(const QString &formula);

    // ---- end topology and formula members ----
    // ==========================================================================

    // ---- Labels and summaries (TQStructure+Labels.cpp, TQStructure+Summary.cpp) --

    // The visible atoms (a crystal answers the sites of its visible atoms).
    virtual TQAtomDescriptorArrayRef visibleAtomsOrSites() const;
    // The label text that atomLabelType (AtomLabelContent) asks for.
    virtual QString labelForAtom(const TQAtom *atom) const;
    // A strict majority of the visible atoms show their label.
    bool areAtomLabelsVisible() const;
    // Exists so the value can be set by key; does nothing.
    void setAreAtomLabelsVisible(bool) {}
    // Shows or hides every label, then asks for a redraw.
    virtual void showAtomLabels(bool show);
    // The non-empty labels of atomsOrSites (at most 1,002), in natural order.
    QStringList siteLabels() const;
    virtual std::optional<QString> firstSiteLabel() const;
    // How the atom (or site) is drawn in the current model type, 240 x 240.
    QImage previewImageForAtom_withGraphicsEngine(const TQAtomDescriptor *atom, TQPreviewImageSource *graphicsEngine);
    // The name of the style the atom (or site) is drawn in.
    QString previewDescriptionForAtom(const TQAtomDescriptor *atom) const;
    // Sets infoOverview to the summary of the structure; the plain structure
    // has none to give.
    virtual void updateInfoOverviewWithColor(const QColor &color);
    // Forgets infoOverview and infoPositions, so the next showing rebuilds them.
    void requestUpdateInfo();
    // Drops background colours and gives near-black and near-white runs of the
    // notes the standard text colour, so they read in light and dark mode.
    void updateNoteColorsForDarkMode();

    // ---- Element arrays --------------------------------------------------------

    TQAtomArrayRef atoms() const { return m_atoms.load(); }
    // Posts "StructureAtomsArrayChanged" while atoms are observed.
    void setAtoms(TQAtomArrayRef atoms);
    TQBondArrayRef bonds() const { return m_bonds.load(); }
    // Drops the sorted bond index while bonds are observed.
    void setBonds(TQBondArrayRef bonds);
    TQPolyhedronArrayRef polyhedra() const { return m_polyhedra.load(); }
    // Posts "StructurePolyhedraArrayChanged" while polyhedra are observed.
    void setPolyhedra(TQPolyhedronArrayRef polyhedra);
    TQBondSpecificationArrayRef bondSpecs() const { return m_bondSpecs.load(); }
    void setBondSpecs(TQBondSpecificationArrayRef bondSpecs) { m_bondSpecs.store(std::move(bondSpecs)); }
    TQAtomVectorArrayRef atomVectors() const { return m_atomVectors.load(); }
    void setAtomVectors(TQAtomVectorArrayRef atomVectors) { m_atomVectors.store(std::move(atomVectors)); }
    TQVolumetricDatasetArrayRef datasets() const { return m_datasets.load(); }
    void setDatasets(TQVolumetricDatasetArrayRef datasets) { m_datasets.store(std::move(datasets)); }

    // ---- Properties --------------------------------------------------------------

    QString name() const { return m_name.load(); }
    void setName(const QString &name) { m_name.store(name); }
    std::optional<TQAttributedString> notes() const { return m_notes.load(); }
    void setNotes(std::optional<TQAttributedString> notes) { m_notes.store(std::move(notes)); }
    std::optional<QStringList> keywords() const { return m_keywords.load(); }
    void setKeywords(std::optional<QStringList> keywords) { m_keywords.store(std::move(keywords)); }
    std::optional<TQAttributedString> infoOverview() const { return m_infoOverview.load(); }
    void setInfoOverview(std::optional<TQAttributedString> text) { m_infoOverview.store(std::move(text)); }
    std::optional<TQAttributedString> infoPositions() const { return m_infoPositions.load(); }
    void setInfoPositions(std::optional<TQAttributedString> text) { m_infoPositions.store(std::move(text)); }
    bool visible() const { return m_visible.load(); }
    void setVisible(bool visible) { m_visible.store(visible); }
    bool isPrimarySelection() const { return m_isPrimarySelection.load(); }
    void setIsPrimarySelection(bool primary) { m_isPrimarySelection.store(primary); }
    bool isLocked() const { return m_isLocked.load(); }
    void setIsLocked(bool locked) { m_isLocked.store(locked); }
    // A null image is no image.
    QImage previewImage() const { return m_previewImage.load(); }
    void setPreviewImage(QImage image) { m_previewImage.store(std::move(image)); }
    bool previewImageNeedsUpdate() const { return m_previewImageNeedsUpdate.load(); }
    void setPreviewImageNeedsUpdate(bool needsUpdate) { m_previewImageNeedsUpdate.store(needsUpdate); }
    // No simulation engine type exists; the reference is kept for what may set one.
    std::shared_ptr<void> simulationEngine() const { return m_simulationEngine.load(); }
    void setSimulationEngine(std::shared_ptr<void> engine) { m_simulationEngine.store(std::move(engine)); }
    bool hasEllipsoids() const { return m_hasEllipsoids.load(); }
    void setHasEllipsoids(bool hasEllipsoids) { m_hasEllipsoids.store(hasEllipsoids); }
    double maxDim() const { return m_maxDim.load(); }
    void setMaxDim(double maxDim) { m_maxDim.store(maxDim); }
    VectorRec plotCentre() const { return m_plotCentre.load(); }
    void setPlotCentre(VectorRec centre) { m_plotCentre.store(centre); }
    VectorRec viewDn() const { return m_viewDn.load(); }
    void setViewDn(VectorRec direction) { m_viewDn.store(direction); }
    MatrixRec oriMat() const { return m_oriMat.load(); }
    void setOriMat(const MatrixRec &orientation) { m_oriMat.store(orientation); }
    std::shared_ptr<TQPlotSpecs> plotSpecs() const { return m_plotSpecs.load(); }
    void setPlotSpecs(std::shared_ptr<TQPlotSpecs> plotSpecs) { m_plotSpecs.store(std::move(plotSpecs)); }
    int32_t modelType() const { return m_modelType.load(); }
    void setModelType(int32_t modelType) { m_modelType.store(modelType); }
    std::shared_ptr<TQCrystalAxes> axes() const { return m_axes.load(); }
    void setAxes(std::shared_ptr<TQCrystalAxes> axes) { m_axes.store(std::move(axes)); }
    std::shared_ptr<TQReflectivity> atomReflectivity() const { return m_atomReflectivity.load(); }
    void setAtomReflectivity(std::shared_ptr<TQReflectivity> material) { m_atomReflectivity.store(std::move(material)); }
    std::shared_ptr<TQReflectivity> bondReflectivity() const { return m_bondReflectivity.load(); }
    void setBondReflectivity(std::shared_ptr<TQReflectivity> material) { m_bondReflectivity.store(std::move(material)); }
    std::shared_ptr<TQReflectivity> polyReflectivity() const { return m_polyReflectivity.load(); }
    void setPolyReflectivity(std::shared_ptr<TQReflectivity> material) { m_polyReflectivity.store(std::move(material)); }
    std::shared_ptr<TQReflectivity> surfReflectivity() const { return m_surfReflectivity.load(); }
    void setSurfReflectivity(std::shared_ptr<TQReflectivity> material) { m_surfReflectivity.store(std::move(material)); }
    std::shared_ptr<TQReflectivity> planeReflectivity() const { return m_planeReflectivity.load(); }
    void setPlaneReflectivity(std::shared_ptr<TQReflectivity> material)
    {
        m_planeReflectivity.store(std::move(material));
    }
    double atomBondLineWidth() const { return m_atomBondLineWidth.load(); }
    void setAtomBondLineWidth(double width) { m_atomBondLineWidth.store(width); }
    int32_t polyFrameStyle() const { return m_polyFrameStyle.load(); }
    void setPolyFrameStyle(int32_t style) { m_polyFrameStyle.store(style); }
    double polyFrameWidth() const { return m_polyFrameWidth.load(); }
    void setPolyFrameWidth(double width) { m_polyFrameWidth.store(width); }
    double polyTranslucency() const { return m_polyTranslucency.load(); }
    void setPolyTranslucency(double translucency) { m_polyTranslucency.store(translucency); }
    double sphereTranslucency() const { return m_sphereTranslucency.load(); }
    void setSphereTranslucency(double translucency) { m_sphereTranslucency.store(translucency); }
    bool showSurface() const { return m_showSurface.load(); }
    void setShowSurface(bool show) { m_showSurface.store(show); }
    int32_t surfaceType() const { return m_surfaceType.load(); }
    void setSurfaceType(int32_t type) { m_surfaceType.store(type); }
    int32_t surfaceStyle() const { return m_surfaceStyle.load(); }
    void setSurfaceStyle(int32_t style) { m_surfaceStyle.store(style); }
    bool useSurfaceColor() const { return m_useSurfaceColor.load(); }
    void setUseSurfaceColor(bool use) { m_useSurfaceColor.store(use); }
    double surfaceProbeRadius() const { return m_surfaceProbeRadius.load(); }
    void setSurfaceProbeRadius(double radius) { m_surfaceProbeRadius.store(radius); }
    ColorRec surfaceColorRec() const { return m_surfaceColorRec.load(); }
    void setSurfaceColorRec(ColorRec color) { m_surfaceColorRec.store(color); }
    double surfaceOpacity() const { return m_surfaceOpacity.load(); }
    void setSurfaceOpacity(double opacity) { m_surfaceOpacity.store(opacity); }
    std::shared_ptr<TQVolumetricDataset> surfaceDataset() const { return m_surfaceDataset.load(); }
    void setSurfaceDataset(std::shared_ptr<TQVolumetricDataset> dataset) { m_surfaceDataset.store(std::move(dataset)); }
    double minBSSphereRadius() const { return m_minBSSphereRadius.load(); }
    void setMinBSSphereRadius(double radius) { m_minBSSphereRadius.store(radius); }
    double bsSphereRadiusFrac() const { return m_bsSphereRadiusFrac.load(); }
    void setBsSphereRadiusFrac(double fraction) { m_bsSphereRadiusFrac.store(fraction); }
    double bondRadiusFrac() const { return m_bondRadiusFrac.load(); }
    void setBondRadiusFrac(double fraction) { m_bondRadiusFrac.store(fraction); }
    double stickRadiusFrac() const { return m_stickRadiusFrac.load(); }
    void setStickRadiusFrac(double fraction) { m_stickRadiusFrac.store(fraction); }
    double thinBondRadiusFrac() const { return m_thinBondRadiusFrac.load(); }
    void setThinBondRadiusFrac(double fraction) { m_thinBondRadiusFrac.store(fraction); }
    double ellipsoidProbability() const { return m_ellipsoidProbability.load(); }
    void setEllipsoidProbability(double probability) { m_ellipsoidProbability.store(probability); }
    double ellipsoidSphereRadius() const { return m_ellipsoidSphereRadius.load(); }
    void setEllipsoidSphereRadius(double radius) { m_ellipsoidSphereRadius.store(radius); }
    bool useEllipsoidsInPolyhedra() const { return m_useEllipsoidsInPolyhedra.load(); }
    void setUseEllipsoidsInPolyhedra(bool use) { m_useEllipsoidsInPolyhedra.store(use); }
    bool allowConcavePolyhedra() const { return m_allowConcavePolyhedra.load(); }
    void setAllowConcavePolyhedra(bool allow) { m_allowConcavePolyhedra.store(allow); }
    bool useCurvatureShadingForPolyhedra() const { return m_useCurvatureShadingForPolyhedra.load(); }
    void setUseCurvatureShadingForPolyhedra(bool use) { m_useCurvatureShadingForPolyhedra.store(use); }
    double maxPolyhedralOutOfPlaneTolerance() const { return m_maxPolyhedralOutOfPlaneTolerance.load(); }
    void setMaxPolyhedralOutOfPlaneTolerance(double tolerance) { m_maxPolyhedralOutOfPlaneTolerance.store(tolerance); }
    double latticePlaneEdgeWidth() const { return m_latticePlaneEdgeWidth.load(); }
    void setLatticePlaneEdgeWidth(double width) { m_latticePlaneEdgeWidth.store(width); }
    int32_t atomLabelType() const { return m_atomLabelType.load(); }
    void setAtomLabelType(int32_t type) { m_atomLabelType.store(type); }
    int32_t atomLabelPosition() const { return m_atomLabelPosition.load(); }
    void setAtomLabelPosition(int32_t position) { m_atomLabelPosition.store(position); }
    bool atomLabelAutoPosition() const { return m_atomLabelAutoPosition.load(); }
    void setAtomLabelAutoPosition(bool automatic) { m_atomLabelAutoPosition.store(automatic); }
    QString labelFontName() const { return m_labelFontName.load(); }
    void setLabelFontName(const QString &fontName)
    {
        m_labelFontName.store(fontName);
        m_labelFontGeneration.store(nextLabelFontGeneration());
    }
    double labelFontSize() const { return m_labelFontSize.load(); }
    void setLabelFontSize(double size) { m_labelFontSize.store(size); }
    float monteCarloMinRatio() const { return m_monteCarloMinRatio.load(); }
    void setMonteCarloMinRatio(float ratio) { m_monteCarloMinRatio.store(ratio); }
    float monteCarloMaxRatio() const { return m_monteCarloMaxRatio.load(); }
    void setMonteCarloMaxRatio(float ratio) { m_monteCarloMaxRatio.store(ratio); }
    float leastSquaresGradientConvergence() const { return m_leastSquaresGradientConvergence.load(); }
    void setLeastSquaresGradientConvergence(float value) { m_leastSquaresGradientConvergence.store(value); }
    float leastSquaresDisplacementConvergence() const { return m_leastSquaresDisplacementConvergence.load(); }
    void setLeastSquaresDisplacementConvergence(float value) { m_leastSquaresDisplacementConvergence.store(value); }
    float monteCarloMinAcceptanceRatio() const { return m_monteCarloMinAcceptanceRatio.load(); }
    void setMonteCarloMinAcceptanceRatio(float ratio) { m_monteCarloMinAcceptanceRatio.store(ratio); }
    float monteCarloMaxAcceptanceRatio() const { return m_monteCarloMaxAcceptanceRatio.load(); }
    void setMonteCarloMaxAcceptanceRatio(float ratio) { m_monteCarloMaxAcceptanceRatio.store(ratio); }
    bool isSlab() const { return m_isSlab.load(); }
    void setIsSlab(bool slab) { m_isSlab.store(slab); }
    bool progressOK() const { return m_progressOK.load(); }
    void setProgressOK(bool ok) { m_progressOK.store(ok); }
    double atomZMin() const { return m_atomZMin.load(); }
    void setAtomZMin(double z) { m_atomZMin.store(z); }
    double atomZMax() const { return m_atomZMax.load(); }
    void setAtomZMax(double z) { m_atomZMax.store(z); }
    GLMatrix4 glOriMat() const { return m_glOriMat.load(); }
    GLMatrix4 glRotationMat() const { return m_glRotationMat.load(); }

    // ---- View side ---------------------------------------------------------------
    //
    // State kept by the view side, the preview drawing and the surface
    // builder. None of it is archived; only minBallRadius, plotBounds and the
    // surface's points and orientation are copied.

    // The smallest ball-and-stick ball radius over the atoms (9999999 without
    // atoms); bondRadius and stickRadius scale it.
    double minBallRadius() const { return m_minBallRadius.load(); }
    void setMinBallRadius(double radius) { m_minBallRadius.store(radius); }
    std::shared_ptr<const std::vector<VectorRec>> surfacePoints() const { return m_surfacePoints.load(); }
    void setSurfacePoints(std::shared_ptr<const std::vector<VectorRec>> points)
    {
        m_surfacePoints.store(std::move(points));
    }
    MatrixRec surfaceOriMat() const { return m_surfaceOriMat.load(); }
    void setSurfaceOriMat(const MatrixRec &orientation) { m_surfaceOriMat.store(orientation); }
    // View x-y box of the visible atoms and of the tips of their vectors.
    QRectF plotBounds() const { return m_plotBounds.load(); }
    void setPlotBounds(const QRectF &bounds) { m_plotBounds.store(bounds); }
    std::shared_ptr<TQAtom> dummyAtom() const { return m_dummyAtom.load(); }
    void setDummyAtom(std::shared_ptr<TQAtom> atom) { m_dummyAtom.store(std::move(atom)); }
    TQAtomArrayRef visAtomsForFastRotation() const { return m_visAtomsForFastRotation.load(); }
    void setVisAtomsForFastRotation(TQAtomArrayRef atoms) { m_visAtomsForFastRotation.store(std::move(atoms)); }
    // A null date is no rotation yet.
    QDateTime dateLastRotated() const { return m_dateLastRotated.load(); }
    void setDateLastRotated(const QDateTime &date) { m_dateLastRotated.store(date); }
    std::shared_ptr<QTimer> refreshOrthoCoordinatesTimer() const { return m_refreshOrthoCoordinatesTimer.load(); }
    void setRefreshOrthoCoordinatesTimer(std::shared_ptr<QTimer> timer)
    {
        m_refreshOrthoCoordinatesTimer.store(std::move(timer));
    }
    ColorRec saveBackColorRec() const { return m_saveBackColorRec.load(); }
    void setSaveBackColorRec(ColorRec color) { m_saveBackColorRec.store(color); }
    ColorRec saveSurfaceColorRec() const { return m_saveSurfaceColorRec.load(); }
    void setSaveSurfaceColorRec(ColorRec color) { m_saveSurfaceColorRec.store(color); }
    // ---- Label font generation ---------------------------------------------------
    //
    // A new number, unique in the process, at every setLabelFontName: the
    // renderer redraws its label glyphs when the font was set again since its
    // last build, even under the same name.
    quint64 labelFontGeneration() const { return m_labelFontGeneration.load(); }
    static quint64 nextLabelFontGeneration()
    {
        static std::atomic<quint64> lastGeneration{0};
        return ++lastGeneration;
    }

    // The orientation as float matrices for the shaders, refreshed with it.
    void setGLMatrices(const GLMatrix4 &orientation, const GLMatrix4 &rotation)
    {
        m_glOriMat.store(orientation);
        m_glRotationMat.store(rotation);
    }

    // ==== View side: orientation, plot extent, drawing, red/blue stereo ========
    // (TQStructure+Orientation.cpp, TQStructure+PlotExtent.cpp,
    // TQStructure+Drawing.cpp, TQStructure+RedBlueStereo.cpp; main thread)

    // -- Orientation and view coordinates --

    // Posted with the structure as sender after every orientation change.
    static const QString orientationChangedNotification; // "StructureOrientationChanged"
    // Makes the matrix the orientation, keeping plotCentre on the same point
    // of the structure, refreshes the visible atoms' view coordinates at once
    // (the hidden ones 0.25 s after the last change) and the depth range.
    // A matrix without an inverse, given or stored, never freezes the
    // structure: it is replaced by invertibleOrientationFromMatrix, with a
    // log line.
    virtual void applyOrientationMatrix_updateViewDn(const MatrixRec &orientation, bool updateViewDn);
    void applyOrientationMatrix(const MatrixRec &orientation);
    // Degrees; Rz . Ry . Rx applied before the current orientation.
    void rotateByXAmount_yAmount_zAmount(double x, double y, double z);
    void applyRotationMatrix(const MatrixRec &rotation);
    // Views along the lattice direction of the structure's metric (the
    // identity for Cartesian coordinates); viewDn keeps exactly the direction.
    void setViewDirectionWithLatticeVector(VectorRec direction);
    void setViewDirectionWithLatticeVector_vertical(VectorRec direction, VectorRec vertical);
    // The rotation of the view relative to the default orientation.
    virtual MatrixRec standardRotationMatrix() const;
    // An invertible orientation as near the singular one as can be had: its
    // rows re-orthonormalised, or the identity when too few of them are left.
    virtual MatrixRec invertibleOrientationFromMatrix(const MatrixRec &singular) const;
    void updateGLMatrices();
    // View coordinates (and, with ellipsoids, axis end points) of the atoms,
    // one concurrent iteration per atom.
    void updateOthoCoordinatesForAtoms(const TQAtomArrayRef &atoms);
    void requestOrthoCoordinatesForHiddenAtoms();
    void calculateOrthoCoordinatesForHiddenAtomsWithTimer(QTimer *timer);
    void refreshOrthoCoordinatesForAllAtoms();

    // -- Plot extent --
    //
    // Ranges are (min, max) of view coordinates; empty is (9.99e99, -9.99e99).

    // The visible atoms' centres; NO, and the ranges untouched, without one.
    bool foundVisibleAtomsInXRange_yRange_zRange(RangeRec &x, RangeRec &y, RangeRec &z) const;
    // What the graph view fits: the visible atoms (a crystal adds its cell block).
    virtual bool foundOrthoXRange_yRange_zRange(RangeRec &x, RangeRec &y, RangeRec &z) const;
    // The centre of foundOrthoXRange_yRange_zRange's box, or the origin.
    VectorRec centreOfBounds() const;
    // The view-plane box of the visible atoms' discs (plot radii as they
    // stand) and of the tips of vectors on visible atoms. Nothing shown
    // leaves a box of negative size: not isValid(), and since
    // QRectF::contains normalises such a box, a reader tests isValid() first.
    void calculatePlotBounds();
    // Every atom visible, a new surface, refitted, redrawn.
    void showAll();
    virtual bool unitCellVisible() const { return false; }

    // -- Drawing by model type --
    //
    // Queues one frame's content into the sink it is handed (the scene of
    // the view being drawn) and records what picking may find in the list the
    // sink hands out for the structure (TQStructureDrawSink::pickingListFor);
    // a sink without one leaves every list as it was.

    virtual void drawInView(TQStructureDrawSink &sink);
    void calculateMinBallRadius();
    // max(minBSSphereRadius, radius x bsSphereRadiusFrac).
    double ballRadiusForAtom(const TQAtom &atom) const;
    void drawBallAndStickModelInView(TQStructureDrawSink &sink);
    void drawSpaceFillingModelInView(TQStructureDrawSink &sink);
    void drawPolyhedralModelInView(TQStructureDrawSink &sink);
    void drawWireFrameModelInView(TQStructureDrawSink &sink);
    void drawStickModelInView(TQStructureDrawSink &sink);
    void drawThermalEllipsoidModelInView(TQStructureDrawSink &sink);
    void drawAtomVectorsInView(TQStructureDrawSink &sink);
    // Surface and datasets in the view: the molecular surface (built once per
    // invalidation), then every dataset, completed when it needs it and
    // queued when visible (TQStructure+SurfaceDrawing.cpp).
    void drawSurfaceAndDatasetsWithSink(TQStructureDrawSink &sink);
    // The builder's arguments for a surface type and probe radius.
    struct SurfaceRequest {
        double probeRadius = 0.0;
        double samplingInterval = 0.05;
        bool useVanDerWaalsRadii = false;
    };
    static SurfaceRequest surfaceRequestForType_probeRadius(int32_t surfaceType, double probeRadius);
    // The message of the alert a failed surface build raises after the frame.
    static QString surfaceFailureMessage() { return QStringLiteral("Error creating surface!"); }
    // With the surface on and no atom visible, the modal "No atoms are
    // visible!" alert; YES when it was shown. Nothing draws through it: the
    // frame simply queues no surface then.
    bool checkVisibleAtomsBeforeShowingSurface() const;
    // A surface build inside the frame gave nothing: the setting goes off
    // and the alert is shown once the frame has ended.
    void surfaceBuildFailed();
    void drawBallAndStickSphereForAtom_inView(const std::shared_ptr<TQAtom> &atom, TQStructureDrawSink &sink);
    void drawThermalEllipsoidForAtom_inView(const std::shared_ptr<TQAtom> &atom, TQStructureDrawSink &sink);
    // 2 when either atom's polyStyle is 12, else 1 when either is 7, else -1.
    static int polyBondStyleThicknessIndexForAtom1_andAtom2(const TQAtom *atom1, const TQAtom *atom2);

    // -- Red/blue stereo colours and material pushes --
    //
    // The two calls pair up: optimize saves and remaps the colours of the
    // visible atoms, bonds, polyhedra, vectors and datasets, the surface
    // colour and the scene background (a crystal adds sites, planes and the
    // cell frame) and remembers exactly what it remapped; restore puts back
    // only that, once. A second optimize before the restore changes nothing
    // (the saved colours stay the user's); a restore without an optimize
    // does nothing.
    void optimizeForRedBlueStereo(bool greyscale) final;
    void restoreFromRedBlueStereo() final;
    bool isOptimizedForRedBlueStereo() const { return m_redBlueOptimized; }
    bool axesVisible() const;
    void setAxesVisible(bool visible);
    // Each pushes its material to every atom, bond or polyhedron and asks
    // for a redraw.
    void updateAtomReflectivity();
    void updateBondReflectivity();
    void updatePolyReflectivity();
    void updateSurfReflectivity();
    void updatePlaneReflectivity();

    // -- Picking and screen mapping (TQStructure+Picking*.cpp) --
    //
    // A point (x, y) is in view units (A) in the plane of the view, where the
    // graph view's centre stands for plotCentre; the view distance d is 0 for
    // an orthographic view. The lookups answer from the picking list they are
    // handed (what a view's last frame drew of the structure), front-most
    // first (main thread only).

    // The perspective factor at view depth h: 1 for d = 0, otherwise
    // D / (D - (h - plotCentre.z)) with D = maxDim / 2 + d. A depth at or
    // behind the eye has no picture: the factor is 0 and both mappings answer
    // plotCentre's x and y.
    double relativeScaleAtHeight_viewDistance(double height, double viewDistance) const;
    QPointF screenPointForCoordinates_viewDistance(VectorRec point, double viewDistance) const;
    VectorRec coordinatesForScreenPoint_height_viewDistance(double x, double y, double height,
                                                            double viewDistance) const;
    // The front-most recorded object under the point, each taken at its own
    // depth; none outside plotBounds (taken at the front). With a class,
    // only an object of exactly that class; without one, a polyhedron hit is
    // resolved by objectAtStructurePoint_inPolyhedron. Sorts the list front
    // first the first time after a frame.
    std::shared_ptr<TQSelection> objectAtPoint_viewDistance_classType(TQVisibleObjects &visible, double x, double y,
                                                                      double viewDistance,
                                                                      const std::type_info *classType);
    std::shared_ptr<TQSelection> objectAtPoint_viewDistance(TQVisibleObjects &visible, double x, double y,
                                                            double viewDistance);
    // An atom under the point, else the host atom of a polyhedron under it.
    std::shared_ptr<TQAtom> atomAtPoint_viewDistance(TQVisibleObjects &visible, double x, double y,
                                                     double viewDistance);
    std::shared_ptr<TQBond> bondAtPoint_viewDistance(TQVisibleObjects &visible, double x, double y,
                                                     double viewDistance);
    // What a hit on the polyhedron stands for: an opaque one itself; through
    // a translucent one the host atom (styles 9, 10), a recorded vertex atom
    // not in front of the host, or (style 10) the recorded bond from such a
    // vertex to the host, whichever is nearer. Without a host the centroid
    // stands in for its depth and only vertex atoms are looked for.
    std::shared_ptr<TQSelection> objectAtStructurePoint_inPolyhedron(const TQVisibleObjects &visible,
                                                                     const std::shared_ptr<TQPolyhedron> &polyhedron,
                                                                     double x, double y) const;

    // Selected items: visible selected atoms, any selected bond, selected
    // vectors on visible atoms, selected voxels of visible datasets.
    bool hasSelection() const;
    bool hasSelectedAtoms() const;
    bool hasSelectedBonds() const;
    bool hasSelectedAtomVectors() const;
    bool hasSelectedAnnotations() const { return false; }
    bool hasSelectedVoxels() const;

    // Whether an atom stands within 0.001 A of the view point (a crystal
    // looks in its unit cell, the point moved into it).
    virtual bool findAtomAtOrthoCoordinates(VectorRec point);
    // Stored coordinates to Cartesian ones: the identity (a crystal answers
    // its cell matrix).
    virtual MatrixRec fracToOrthoTransformationMatrix() const;
    // Every atom's stored coordinates from its view coordinates; nothing when
    // oriMat has no inverse.
    void updateFractionalFromOrthogonalCoordinates();

    // ---- Molecular surface (TQStructure+MolecularSurface.cpp) ---------------

    // The surface of the visible atoms (or only the selected ones) as a voxel
    // dataset: 1 inside the spheres, 0 outside (reversed without filledSpace),
    // with the gaps too narrow for a probe of probeRadius filled in. None when
    // no atom can be used or memory runs out.
    std::shared_ptr<TQVolumetricDataset>
    visualizeAperiodicSurfaceForFilledSpace_probeRadius_selectedAtomsOnly_samplingInterval_useVanDerWaalsRadii(
        bool filledSpace, double probeRadius, bool selectedAtomsOnly, double samplingInterval, bool useVanDerWaalsRadii);
    // The surface grid of the atoms over the box bbMin..bbMax (fractional) as a
    // new dataset; none without atoms or when memory runs out.
    std::shared_ptr<TQVolumetricDataset> datasetForFilledSpace_probeRadius_samplingInterval_boundingBoxMin_max_atomCentres_count(
        bool filledSpace, double probeRadius, double samplingInterval, VectorRec bbMin, VectorRec bbMax,
        std::vector<SurfaceAtom> atoms);
    // Writes value into every grid point within radius (Angstrom; a point at
    // exactly the radius counts) of a fractional centre, for a grid over
    // bbMin..bbMax or for one that covers the unit cell and repeats.
    void fillSphereAtPoint_radius_withValue_forVoxels_counts_boundingBoxMin_boundingBoxMax(
        VectorRec centre, double radius, double value, std::span<double> grid, IntVectorRec counts, VectorRec bbMin,
        VectorRec bbMax) const;
    void periodicFillSphereAtPoint_radius_withValue_forVoxels_counts(VectorRec centre, double radius, double value,
                                                                     std::span<double> grid,
                                                                     IntVectorRec counts) const;
    // Element symbol -> van der Waals radius, for the structure's elements.
    QHash<QString, double> radiiForSymbols() const;
    // Per-axis widening of a sphere's fractional extent in an oblique cell.
    VectorRec rangeExtensionFactors() const;
    static void showNoVisibleAtomsAlert();
    // Grid steps of a surface grid: the box over the counts for a periodic box
    // (the unit cell), else over the counts less one, as the dataset places
    // its voxels.
    static VectorRec surfaceGridStepForBoundingBoxMin_max_counts(VectorRec bbMin, VectorRec bbMax, IntVectorRec counts);
    // Points per axis of a surface grid: the box's length over the interval,
    // kept within 25..250.
    static int32_t surfaceGridCountForLength_samplingInterval(double length, double samplingInterval);
    // The interval the structure's drawing samples its surface at: 0.05 A at
    // probe radius 0 rising to 0.2 A at 2 A; a negative or unreadable radius
    // counts as 0.
    static double surfaceSamplingIntervalForProbeRadius(double probeRadius);

protected:
    // The front (view z + radius) of the visible atoms with finite
    // coordinates; none without one.
    std::optional<double> frontOfVisibleAtoms() const;
    // Stores the depth range that ends at the front, maxDim deep; with no
    // front, that of the fitting sphere about the centre of gravity. A range
    // of no depth is 0.1 deep below the front, or 0.1 either side of it when
    // widenBothWays is set. Both ends finite and within single precision.
    void setDepthFadingRangeWithFront(std::optional<double> front, bool widenBothWays);
    // The remap of one frame; a subclass adds its own parts.
    virtual void remapColorsForRedBlueStereo(bool greyscale);
    // Remaps the part and remembers it for the restore.
    void remapPartForRedBlueStereo(const std::shared_ptr<TQRedBlueStereo> &part, bool greyscale);

public:
    // ==========================================================================

protected:
    // 0, 1 or 2 for the axis whose angle to the view (each folded into 0..90)
    // is smallest; every tie goes to z.
    static int axisNearestView(double angleX, double angleY, double angleZ);
    // The tagged formula of a summary line, broken to the summary's width.
    static QString taggedFormulaForSummary(const QString &formula);
    // Converts the tagged summary with the overbar font and the colour, sets
    // its tab stop and spacing, and stores it as infoOverview on the main
    // thread before returning.
    void setInfoOverviewFromTaggedSummary(const QString &tagged, const QColor &color);
    // Every polyhedron with a host atom takes the host's colour.
    void recolorPolyhedraFromHostAtoms();

    // Makes an empty object of the receiver's class for copyWithZone.
    virtual std::shared_ptr<TQStructure> newEmptyStructure() const;
    // Copies the source's data into this new object and re-points the copied
    // elements at each other. A subclass adds its own data after calling this
    // one; observation starts only when every override is done.
    virtual void copyContentsOfStructure(const TQStructure &source);

private:
    void startObservingAllArrays();
    void resetAfterInitialisation();
    void copySettingsOfStructure(const TQStructure &source);
    void copyElementArraysOfStructure(const TQStructure &source);
    void repointCopiedElementsOfStructure(const TQStructure &source);
    void encodeSettingsWithCoder(TQKeyedArchiver &coder) const;
    void decodeSettingsWithCoder(TQKeyedUnarchiver &coder);

    TQAtomicProperty<double> m_minBallRadius;
    TQAtomicProperty<std::shared_ptr<const TQBondIndex>> m_cachedBondsToSearch;
    TQAtomicProperty<std::shared_ptr<const std::vector<VectorRec>>> m_surfacePoints;
    TQAtomicProperty<MatrixRec> m_surfaceOriMat;
    TQAtomicProperty<QRectF> m_plotBounds;
    TQAtomicProperty<std::shared_ptr<TQAtom>> m_dummyAtom;
    TQAtomicProperty<TQAtomArrayRef> m_visAtomsForFastRotation;
    TQAtomicProperty<QDateTime> m_dateLastRotated;
    TQAtomicProperty<std::shared_ptr<QTimer>> m_refreshOrthoCoordinatesTimer;
    TQAtomicProperty<bool> m_isObservingAtoms;
    TQAtomicProperty<bool> m_isObservingBonds;
    TQAtomicProperty<bool> m_isObservingPolyhedra;
    TQAtomicProperty<ColorRec> m_saveBackColorRec;
    TQAtomicProperty<ColorRec> m_saveSurfaceColorRec;

    TQAtomicProperty<QString> m_name;
    TQAtomicProperty<std::optional<TQAttributedString>> m_notes;
    TQAtomicProperty<std::optional<QStringList>> m_keywords;
    TQAtomicProperty<std::optional<TQAttributedString>> m_infoOverview;
    TQAtomicProperty<std::optional<TQAttributedString>> m_infoPositions;
    TQAtomicProperty<bool> m_visible;
    TQAtomicProperty<bool> m_isPrimarySelection;
    TQAtomicProperty<bool> m_isLocked;
    TQAtomicProperty<QImage> m_previewImage;
    TQAtomicProperty<bool> m_previewImageNeedsUpdate;
    TQAtomicProperty<std::shared_ptr<void>> m_simulationEngine;
    TQAtomicProperty<TQAtomArrayRef> m_atoms;
    TQAtomicProperty<TQBondArrayRef> m_bonds;
    TQAtomicProperty<TQPolyhedronArrayRef> m_polyhedra;
    TQAtomicProperty<TQBondSpecificationArrayRef> m_bondSpecs;
    TQAtomicProperty<TQAtomVectorArrayRef> m_atomVectors;
    TQAtomicProperty<TQVolumetricDatasetArrayRef> m_datasets;
    TQAtomicProperty<bool> m_hasEllipsoids;
    TQAtomicProperty<double> m_maxDim;
    TQAtomicProperty<VectorRec> m_plotCentre;
    TQAtomicProperty<VectorRec> m_viewDn;
    TQAtomicProperty<MatrixRec> m_oriMat;
    TQAtomicProperty<std::shared_ptr<TQPlotSpecs>> m_plotSpecs;
    TQAtomicProperty<int32_t> m_modelType;
    TQAtomicProperty<std::shared_ptr<TQCrystalAxes>> m_axes;
    TQAtomicProperty<std::shared_ptr<TQReflectivity>> m_atomReflectivity;
    TQAtomicProperty<std::shared_ptr<TQReflectivity>> m_bondReflectivity;
    TQAtomicProperty<std::shared_ptr<TQReflectivity>> m_polyReflectivity;
    TQAtomicProperty<std::shared_ptr<TQReflectivity>> m_surfReflectivity;
    TQAtomicProperty<std::shared_ptr<TQReflectivity>> m_planeReflectivity;
    TQAtomicProperty<double> m_atomBondLineWidth;
    TQAtomicProperty<int32_t> m_polyFrameStyle;
    TQAtomicProperty<double> m_polyFrameWidth;
    TQAtomicProperty<double> m_polyTranslucency;
    TQAtomicProperty<double> m_sphereTranslucency;
    TQAtomicProperty<bool> m_showSurface;
    TQAtomicProperty<int32_t> m_surfaceType;
    TQAtomicProperty<int32_t> m_surfaceStyle;
    TQAtomicProperty<bool> m_useSurfaceColor;
    TQAtomicProperty<double> m_surfaceProbeRadius;
    TQAtomicProperty<ColorRec> m_surfaceColorRec;
    TQAtomicProperty<double> m_surfaceOpacity;
    TQAtomicProperty<std::shared_ptr<TQVolumetricDataset>> m_surfaceDataset;
    TQAtomicProperty<double> m_minBSSphereRadius;
    TQAtomicProperty<double> m_bsSphereRadiusFrac;
    TQAtomicProperty<double> m_bondRadiusFrac;
    TQAtomicProperty<double> m_stickRadiusFrac;
    TQAtomicProperty<double> m_thinBondRadiusFrac;
    TQAtomicProperty<double> m_ellipsoidProbability;
    TQAtomicProperty<double> m_ellipsoidSphereRadius;
    TQAtomicProperty<bool> m_useEllipsoidsInPolyhedra;
    TQAtomicProperty<bool> m_allowConcavePolyhedra;
    TQAtomicProperty<bool> m_useCurvatureShadingForPolyhedra;
    TQAtomicProperty<double> m_maxPolyhedralOutOfPlaneTolerance;
    TQAtomicProperty<double> m_latticePlaneEdgeWidth;
    TQAtomicProperty<int32_t> m_atomLabelType;
    TQAtomicProperty<int32_t> m_atomLabelPosition;
    TQAtomicProperty<bool> m_atomLabelAutoPosition;
    TQAtomicProperty<QString> m_labelFontName;
    TQAtomicProperty<double> m_labelFontSize;
    TQAtomicProperty<float> m_monteCarloMinRatio;
    TQAtomicProperty<float> m_monteCarloMaxRatio;
    TQAtomicProperty<float> m_leastSquaresGradientConvergence;
    TQAtomicProperty<float> m_leastSquaresDisplacementConvergence;
    TQAtomicProperty<float> m_monteCarloMinAcceptanceRatio;
    TQAtomicProperty<float> m_monteCarloMaxAcceptanceRatio;
    TQAtomicProperty<bool> m_isSlab;
    TQAtomicProperty<bool> m_progressOK;
    TQAtomicProperty<double> m_atomZMin;
    TQAtomicProperty<double> m_atomZMax;
    TQAtomicProperty<GLMatrix4> m_glOriMat;
    TQAtomicProperty<GLMatrix4> m_glRotationMat;

    // Label font generation
    TQAtomicProperty<quint64> m_labelFontGeneration;

    // ---- red/blue stereo pairing (main thread) ----
    std::vector<std::shared_ptr<TQRedBlueStereo>> m_redBlueRemapped;
    std::shared_ptr<TQPlotSpecs> m_redBlueRemappedPlotSpecs;
    bool m_redBlueOptimized = false;
};
