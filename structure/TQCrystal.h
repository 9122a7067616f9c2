#pragma once

#include "structure/TQStructure.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

class TQLatticePlane;
class TQSymmetryOperator;
class TQUnitCellFrame;

using TQAtomArray = TQObjectArray<TQAtom>;
using TQSymmetryOperatorArrayRef = TQObjectArrayRef<TQSymmetryOperator>;
using TQLatticePlaneArrayRef = TQObjectArrayRef<TQLatticePlane>;
// Sites grouped by their principal element symbol.
using TQSitesBySymbol = std::map<QString, TQSiteArrayRef>;
// Each site to a label no other site of the crystal carries.
using TQSiteLabelMap = std::unordered_map<const TQSite *, QString>;

// The periodic kind of structure: the unit cell and its reciprocal, the cell's
// standard uncertainties, both metric tensors, the space group (symbol,
// lattice letter, origin shift and choice), the symmetry operators, the
// asymmetric-unit sites, the displayed range in cell fractions, the unit-cell
// frame and the lattice planes. Displayed atoms of a crystal hold fractional
// coordinates; oriMat includes the cell matrix.
//
// The atoms of one unit cell (the sites expanded by the crystal's own
// operators) are made on first request and cached for the life of the crystal.
//
// Angles are in degrees and convert with the program's truncated factors
// (AngleConstants.h), so derived values agree to the last digit everywhere.
class TQCrystal : public TQStructure
{
public:
    TQ_CODING_CLASS(TQCrystal)

    // Two images of a site closer than this on every axis (cell fractions)
    // are one atom: the single-precision value nearest 1.1e-4.
    static constexpr double kZerothCellTolerance = 0.00011000000085914508;

    // Root initialiser: everything zero, empty or absent; no defaults.
    TQCrystal() = default;

    // An empty 10 A cubic P 1 cell showing one unit cell, with the unit-cell
    // frame of the user defaults.
    void init() override;
    static std::shared_ptr<TQCrystal> create();
    // An independent copy of the crystal: cell, symmetry, sites, range, frame
    // and planes included; the copied atoms point at the copied sites.
    static std::shared_ptr<TQCrystal> createWithCrystal(const TQCrystal *source);

    // ---- Identity ----------------------------------------------------------------

    int ranking() const override { return 1; }
    bool isMolecule() const override { return false; }
    QImage iconImage() const override;

    // ---- Cell and metric (TQCrystal.cpp) --------------------------------------------

    // a*, b*, c*, alpha*, beta*, gamma* from the direct cell.
    void calculateReciprocalCell();
    // G from the direct cell, G* from the reciprocal cell.
    void calculateMetricTensor();
    // The direct cell read from G (m11, m22, m33, m32, m13, m12); false, and
    // nothing changed, for a non-positive diagonal or a cosine beyond +-1.
    bool calculateCellFromMetricTensor(MatrixRec metric);
    double volume() const override;
    // The structure's range, raised to the front of the shown cell block and,
    // with datasets, of the displayed range box; a range of no depth is
    // widened by 0.1 each way.
    void updateDepthFadingRange() override;
    // 1660.56 x (mass of the cell's contents in amu) / volume: kg/m^3, which
    // is 0.001 g/cm^3. The contents are the sites times their numInCell.
    double density() const;
    double reciprocalDSpacingForH_k_l(double h, double k, double l) const;
    double dSpacingForH_k_l(double h, double k, double l) const;
    // The reciprocal lattice points of the index box that the radius (1/A)
    // spans, without the origin; the box's half-widths (1..32000) go out.
    qint64 numReciprocalLatticePointsInRadius_hMax_kMax_lMax(double radius, int32_t *hMax, int32_t *kMax,
                                                              int32_t *lMax) const;

    // ---- Displayed range (TQCrystal+Sites.cpp) --------------------------------------

    double xMin() const { return rangeMin().x; }
    double xMax() const { return rangeMax().x; }
    double yMin() const { return rangeMin().y; }
    double yMax() const { return rangeMax().y; }
    double zMin() const { return rangeMin().z; }
    double zMax() const { return rangeMax().z; }
    void setXMin(double value);
    void setXMax(double value);
    void setYMin(double value);
    void setYMax(double value);
    void setZMin(double value);
    void setZMax(double value);
    QString xRangeString() const { return rangeStringForAxis(0); }
    QString yRangeString() const { return rangeStringForAxis(1); }
    QString zRangeString() const { return rangeStringForAxis(2); }
    // The width of the range on axis 0..2: "%.0f" above 9.9, else "%.1f"; "?"
    // for any other axis.
    QString rangeStringForAxis(int axis) const override;
    // From 0 to 0.99999 on every axis.
    void setRangeLimitsToOneUnitCell();
    void cacheRangeLimits();
    // rangeMin <= p <= rangeMax on every axis.
    bool rangeIncludesPoint(VectorRec point) const override;
    // The atoms whose fractional coordinates lie in the range, in order.
    TQAtomArrayRef atomsInRange() const;

    // ---- Zeroth cell and cell contents (TQCrystal+ZerothCell.cpp) --------------------

    // The cached atoms of one unit cell, made on first use.
    TQAtomArrayRef arrayOfAtomsInZerothCell() override;
    // Every site expanded, in site order; sets numAtomsInCell.
    TQAtomArrayRef generateAtomsInZerothCell();
    // The distinct images of the site in the cell under the operators (first
    // operator to reach a place keeps it); sets the site's numInCell.
    TQAtomArrayRef generateAtomsInZerothCellForSite(const std::shared_ptr<TQSite> &site) const;
    void discardAtomsInZerothCell();
    // Deep copies of the atoms moved by whole cells.
    TQAtomArrayRef copyAtomsFromUnitCell_withOffset(const TQAtomArrayRef &atoms, IntVectorRec offset) const;
    // Sum over sites of numInCell x the site's total occupancy.
    double numFilledSitesPerUnitCell() const;
    // The cell atoms standing where a visible displayed atom stands (moved
    // into the cell), each taken once, in the order of the displayed atoms.
    TQAtomArrayRef visibleCellAtoms() override;
    // The unit cell's contents with relative amounts.
    QString formulaString() const override;
    TQFormulaDictionary formulaDictionary() const;

    // ---- Element lists (TQCrystal+ElementLists.cpp) ----------------------------------

    // Each site that has a visible atom, once, in site-identity order.
    TQAtomDescriptorArrayRef visibleAtomsOrSites() const override;
    // From the sites rather than the displayed atoms.
    QStringList arrayOfElementSymbols() const override;
    TQObjectArrayRef<TQElement> arrayOfElements() const override;
    // Sites from the element table; atoms take their site's colour and radii,
    // polyhedra their host's colour.
    void resetAtomColorsAndRadii() override;

    // ---- Sites (TQCrystal+Sites.cpp) -------------------------------------------------

    TQAtomDescriptorArrayRef atomsOrSites() const override;
    // Stores the descriptors, which must all be sites, as `sites` directly.
    void setAtomsOrSites(const TQAtomDescriptorArrayRef &descriptors) override;
    TQAtomArrayRef atomsForSite(const TQSite *site) const;
    std::shared_ptr<TQSite> siteWithLabel(const QString &label) const;
    bool hasVisibleAtomsForSite(const TQSite *site) const;
    // For each of the sites, the atom of that site standing on the site's own
    // position (within 1e-4), in site-identity order; a shortfall is logged.
    TQAtomArrayRef atomsAtSamePositionsAsSites(const TQSiteArrayRef &sites) const;
    // Bisection over atoms sorted by site identity: the index of the first
    // atom of the site (0 for an empty array). Always true.
    static bool findSite_inSortedAtomsArray_index(const TQSite *site, const TQAtomArrayRef &sortedAtoms,
                                                  qint64 *index);
    std::shared_ptr<const TQSiteIndexMap> siteIndicesForSites() const override;
    // Null when there are no sites.
    std::shared_ptr<const TQSitesBySymbol> dictionaryWithSitesAndSymbols() const;
    void sortSitesByLabel();
    void verifyHasEllipsoids();

    // ---- Unit cell and lattice planes (TQCrystal+Sites.cpp) --------------------------

    void loadUnitCellDefaults() override;
    bool showUnitCell() const;
    void setShowUnitCell(bool show);
    bool unitCellVisible() const override { return showUnitCell(); }
    qint64 numVisibleLatticePlanes() const;
    TQLatticePlaneArrayRef visibleLatticePlanes() const;

    // ---- Labels (TQCrystal+Labels.cpp) ------------------------------------------------

    // Coordinates as fraction glyphs where they are special fractions (a glyph
    // the label font lacks as "n/d" text), the fractional height, and the
    // structure's texts for the other label types.
    QString labelForAtom(const TQAtom *atom) const override;
    // Sites first, then atoms.
    void showAtomLabels(bool show) override;
    std::optional<QString> firstSiteLabel() const override;
    // The distinct site labels, in no particular order.
    QStringList arrayOfAtomLabels() const override;
    // The first site of each run of one label keeps it; the others get "_1",
    // "_2", ... after it, skipping names that sites carry already. Blanks
    // become "_".
    TQSiteLabelMap mapUniqueLabelsToSites() const;

    // ---- Summary and description (TQCrystal+Summary.cpp) ------------------------------

    // The crystallographic summary as tagged text; makes the unit cell's
    // contents when they are not made yet.
    QString crystallographicSummaryTaggedText();
    void updateInfoOverviewWithColor(const QColor &color) override;
    QString description() const override;
    // The cell, reciprocal cell, volume, density and G* to the process log.
    void printCell() const;

    // ---- Symmetry queries (TQCrystal+Symmetry.cpp) -----------------------------------

    // Lattice points per cell from the lattice letter; R counts 3 on hexagonal
    // axes (gamma >= 120).
    int latticeMultiplicity() const;
    bool hasCentreOfSymmetry() const;
    bool symmetryIncludesInversion() const { return hasCentreOfSymmetry(); }
    bool hasP1Symmetry() const;
    // One of the 65 Sohncke groups (no improper operations).
    bool allowsChirality() const;
    // One of the 68 polar groups.
    bool isPolar() const;
    void verifySymmetryHasIdentityOperator();
    // The operator that carries the atom's site onto the atom, or null.
    std::shared_ptr<TQSymmetryOperator> symmetryOperatorForAtom(const TQAtom *atom) const;
    int crystalSystem() const;
    QString crystalSystemString() const;
    bool axesAreRhombohedral() const;
    bool axesAreHexagonal() const;

    static int indexOfCrystalSystemForSpaceGroupSymbol(const QString &symbol);
    static QString crystalSystemStringForIndex(int index);
    static int numberWithSpaceGroupSymbol(const QString &symbol);
    // Null outside 1..230.
    static QString spaceGroupSymbolWithNumber(int number);

    // ---- View side (TQCrystal+Orientation.cpp, TQCrystal+PlotExtent.cpp,
    // TQCrystal+Drawing.cpp, TQCrystal+RedBlueStereo.cpp) --------------------------

    // Nothing for the matrix the crystal already has; otherwise the
    // structure's change, then the lattice planes and the depth range follow.
    void applyOrientationMatrix_updateViewDn(const MatrixRec &orientation, bool updateViewDn) override;
    // oriMat . D^-1 with D the default view of the cell; the identity when D
    // has no inverse.
    MatrixRec standardRotationMatrix() const override;
    // The rotation part re-orthonormalised, times the cell's default view.
    MatrixRec invertibleOrientationFromMatrix(const MatrixRec &singular) const override;
    // The visible atoms' mean, else the middle of the shown cell block, else
    // the centre of the visible datasets, else the origin.
    VectorRec centreOfGravity() const override;
    // The structure's size, widened to hold the shown cell block.
    void redimensionPlot() override;
    // The shown cell block (as last computed), the visible atoms and the
    // visible voxels of the visible datasets.
    bool foundOrthoXRange_yRange_zRange(RangeRec &x, RangeRec &y, RangeRec &z) const override;
    // YES and the visible atoms' mean view coordinates; NO without one.
    bool hasVisibleAtomsCentredAt(VectorRec &centre) const;
    // YES and the mean of the visible datasets' centres (each the mean of its
    // visible voxels); NO, the centre untouched, when none has a visible voxel.
    bool hasVisibleDatasetsCentredAt(VectorRec &centre) const;
    // The visible lattice planes, the structure, then the shown cell frame.
    void drawInView(TQStructureDrawSink &sink) override;

    // ---- Picking and lattice directions of the view (TQCrystal+Picking.cpp,
    // TQCrystal+ViewSide.cpp) ---------------------------------------------------

    // Looks for a unit-cell atom at the point moved into the cell; NO when
    // oriMat has no inverse.
    bool findAtomAtOrthoCoordinates(VectorRec point) override;
    // Rows (a, b cos gamma, c cos beta), (0, b sin gamma, -c sin beta cos alpha*),
    // (0, 0, c sin beta sin alpha*).
    MatrixRec fracToOrthoTransformationMatrix() const override;
    // The integer triple (i, j, k), 0 < i^2 + j^2 + k^2 <= n, whose lattice
    // vector (or, without isLatticeVector, whose plane normal) points nearest
    // the screen's up direction; the earlier triple on a tie, (0, 1, 0) when
    // none has a direction on screen.
    VectorRec mostVerticalDirectionToN_isLatticeVector(int n, bool isLatticeVector) const;
    VectorRec mostVerticalLatticeVectorToN(int n) const;
    // Miller indices (h, k, l).
    VectorRec mostVerticalPlaneNormalToN(int n) const;
    // The axis to spin about, in cell fractions: the normal of the most
    // vertical cell plane when it lies within 36 degrees of the screen's
    // vertical, else the most vertical lattice vector with entries -1..1 if
    // that is nearer the vertical; NO (direction untouched) otherwise.
    bool findBestLatticeVectorForAutoRotation(VectorRec *direction) const;
    // orientation . oriMat^-1; the identity when oriMat has no inverse.
    MatrixRec rotationMatrixWithOrientationMatrix(const MatrixRec &orientation) const;
    // The screen's up and viewing directions in cell fractions; (0, 1, 0) and
    // (0, 0, -1) when oriMat is zero or has no inverse.
    VectorRec verticalDirectionAsLatticeVector() const;
    VectorRec viewDirectionAsLatticeVector() const;
    // Turns the plane (hkl) edge-on, its normal along the screen's vertical;
    // nothing for (0 0 0).
    void viewLatticePlaneIndicesHorizontally(VectorRec indices);

protected:
    // Adds the visible sites, the visible lattice planes and the shown frame.
    void remapColorsForRedBlueStereo(bool greyscale) override;

public:
    // ---- Keyed archive (TQCrystal+Coding.cpp) ----------------------------------------

    static bool supportsSecureCoding() { return true; }
    static TQCodingClassList codingClasses();
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

    // ---- Properties --------------------------------------------------------------------

    double a() const override { return m_a.load(); }
    void setA(double value) { m_a.store(value); }
    double b() const override { return m_b.load(); }
    void setB(double value) { m_b.store(value); }
    double c() const override { return m_c.load(); }
    void setC(double value) { m_c.store(value); }
    double alpha() const override { return m_alpha.load(); }
    void setAlpha(double value) { m_alpha.store(value); }
    double beta() const override { return m_beta.load(); }
    void setBeta(double value) { m_beta.store(value); }
    double gamma() const override { return m_gamma.load(); }
    void setGamma(double value) { m_gamma.store(value); }
    double aStar() const { return m_aStar.load(); }
    void setAStar(double value) { m_aStar.store(value); }
    double bStar() const { return m_bStar.load(); }
    void setBStar(double value) { m_bStar.store(value); }
    double cStar() const { return m_cStar.load(); }
    void setCStar(double value) { m_cStar.store(value); }
    double alphaStar() const { return m_alphaStar.load(); }
    void setAlphaStar(double value) { m_alphaStar.store(value); }
    double betaStar() const { return m_betaStar.load(); }
    void setBetaStar(double value) { m_betaStar.store(value); }
    double gammaStar() const { return m_gammaStar.load(); }
    void setGammaStar(double value) { m_gammaStar.store(value); }
    bool hasErrs() const { return m_hasErrs.load(); }
    void setHasErrs(bool value) { m_hasErrs.store(value); }
    double sigmaA() const { return m_sigmaA.load(); }
    void setSigmaA(double value) { m_sigmaA.store(value); }
    double sigmaB() const { return m_sigmaB.load(); }
    void setSigmaB(double value) { m_sigmaB.store(value); }
    double sigmaC() const { return m_sigmaC.load(); }
    void setSigmaC(double value) { m_sigmaC.store(value); }
    double sigmaAlpha() const { return m_sigmaAlpha.load(); }
    void setSigmaAlpha(double value) { m_sigmaAlpha.store(value); }
    double sigmaBeta() const { return m_sigmaBeta.load(); }
    void setSigmaBeta(double value) { m_sigmaBeta.store(value); }
    double sigmaGamma() const { return m_sigmaGamma.load(); }
    void setSigmaGamma(double value) { m_sigmaGamma.store(value); }
    MatrixRec reciprocalMetricTensor() const { return m_reciprocalMetricTensor.load(); }
    void setReciprocalMetricTensor(const MatrixRec &metric) { m_reciprocalMetricTensor.store(metric); }
    MatrixRec directMetricTensor() const override { return m_directMetricTensor.load(); }
    void setDirectMetricTensor(const MatrixRec &metric) { m_directMetricTensor.store(metric); }
    QString spaceGroupSymbol() const { return m_spaceGroupSymbol.load(); }
    void setSpaceGroupSymbol(const QString &symbol) { m_spaceGroupSymbol.store(symbol); }
    char ltyp() const { return m_ltyp.load(); }
    void setLtyp(char letter) { m_ltyp.store(letter); }
    VectorRec originShift() const { return m_originShift.load(); }
    void setOriginShift(VectorRec shift) { m_originShift.store(shift); }
    int32_t originChoice() const { return m_originChoice.load(); }
    void setOriginChoice(int32_t choice) { m_originChoice.store(choice); }
    TQSymmetryOperatorArrayRef geps() const { return m_geps.load(); }
    void setGeps(TQSymmetryOperatorArrayRef operators) { m_geps.store(std::move(operators)); }
    bool isCentrosymmetric() const { return m_isCentrosymmetric.load(); }
    void setIsCentrosymmetric(bool value) { m_isCentrosymmetric.store(value); }
    bool hasInversionOperator() const { return m_hasInversionOperator.load(); }
    void setHasInversionOperator(bool value) { m_hasInversionOperator.store(value); }
    TQSiteArrayRef sites() const override { return m_sites.load(); }
    void setSites(TQSiteArrayRef sites) { m_sites.store(std::move(sites)); }
    qint64 numAtomsInCell() const { return m_numAtomsInCell.load(); }
    void setNumAtomsInCell(qint64 count) { m_numAtomsInCell.store(count); }
    VectorRec rangeMin() const override { return m_rangeMin.load(); }
    void setRangeMin(VectorRec corner) { m_rangeMin.store(corner); }
    VectorRec rangeMax() const override { return m_rangeMax.load(); }
    void setRangeMax(VectorRec corner) { m_rangeMax.store(corner); }
    VectorRec prevRangeMin() const { return m_prevRangeMin.load(); }
    VectorRec prevRangeMax() const { return m_prevRangeMax.load(); }
    std::shared_ptr<TQUnitCellFrame> cellFrame() const { return m_cellFrame.load(); }
    void setCellFrame(std::shared_ptr<TQUnitCellFrame> frame) { m_cellFrame.store(std::move(frame)); }
    TQLatticePlaneArrayRef latticePlanes() const { return m_latticePlanes.load(); }
    void setLatticePlanes(TQLatticePlaneArrayRef planes) { m_latticePlanes.store(std::move(planes)); }
    bool latticePlanesShapeMode() const { return m_latticePlanesShapeMode.load(); }
    void setLatticePlanesShapeMode(bool value) { m_latticePlanesShapeMode.store(value); }

protected:
    std::shared_ptr<TQStructure> newEmptyStructure() const override;
    // A crystal source gives its own data; any other source leaves the copy
    // with the initial cell of a new crystal, never a zero cell.
    void copyContentsOfStructure(const TQStructure &source) override;

private:
    // The text of a fractional coordinate on a label: a fraction glyph when
    // the label font has it, "n/d" text when it has not, else "%.3g".
    QString coordinateLabelText(double value) const;
    // The atom's height, in lengths of the lattice direction nearest the
    // viewer, above the cell corner farthest from the viewer.
    double fractionalHeightOfAtom(const TQAtom *atom) const;
    QString edgeLine(const QString &name, double value, double sigma) const;
    QString angleLine(const QString &name, double value, bool showSigma, double sigma) const;
    QString cellLinesForSummary() const;
    QString generalCellLines() const;
    QString symmetryLinesForSummary() const;
    QString cellText() const;
    QString reciprocalCellText() const;
    TQAtomArrayRef cellAtomsForFormula() const;

    void setInitialCrystalValues();
    void copyCrystalData(const TQCrystal &source);
    void repointAtomsAtCopiedSites(const TQCrystal &source);
    void setRangeComponent(bool upper, int axis, double value);

    TQAtomicProperty<VectorRec> m_prevRangeMin;
    TQAtomicProperty<VectorRec> m_prevRangeMax;
    TQAtomicProperty<TQAtomArrayRef> m_atomsInZerothUnitCell;
    // Held while the zeroth cell is made, so it is made once.
    std::mutex m_zerothCellLock;
    TQAtomicProperty<bool> m_hasErrs;
    TQAtomicProperty<char> m_ltyp;
    TQAtomicProperty<bool> m_isCentrosymmetric;
    TQAtomicProperty<bool> m_hasInversionOperator;
    TQAtomicProperty<bool> m_latticePlanesShapeMode;
    TQAtomicProperty<int32_t> m_originChoice;
    TQAtomicProperty<double> m_a, m_b, m_c;
    TQAtomicProperty<double> m_alpha, m_beta, m_gamma;
    TQAtomicProperty<double> m_aStar, m_bStar, m_cStar;
    TQAtomicProperty<double> m_alphaStar, m_betaStar, m_gammaStar;
    TQAtomicProperty<double> m_sigmaA, m_sigmaB, m_sigmaC;
    TQAtomicProperty<double> m_sigmaAlpha, m_sigmaBeta, m_sigmaGamma;
    TQAtomicProperty<QString> m_spaceGroupSymbol;
    TQAtomicProperty<TQSymmetryOperatorArrayRef> m_geps;
    TQAtomicProperty<TQSiteArrayRef> m_sites;
    TQAtomicProperty<qint64> m_numAtomsInCell;
    TQAtomicProperty<std::shared_ptr<TQUnitCellFrame>> m_cellFrame;
    TQAtomicProperty<TQLatticePlaneArrayRef> m_latticePlanes;
    TQAtomicProperty<VectorRec> m_originShift;
    TQAtomicProperty<VectorRec> m_rangeMin;
    TQAtomicProperty<VectorRec> m_rangeMax;
    TQAtomicProperty<MatrixRec> m_reciprocalMetricTensor;
    TQAtomicProperty<MatrixRec> m_directMetricTensor;
};
