// What one frame shows of the structure, by model type: the radii each model
// needs, the items queued with the view's draw sink and the objects recorded
// for picking.
#include "structure/TQStructure.h"

#include "display/TQDepthFadeCull.h"
#include "display/TQPlotSpecs.h"
#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"
#include "model/TQSharedRecordProperty.h"
#include "model/TQSite.h"
#include "platform/TQConcurrent.h"
#include "platform/TQLog.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQModelType.h"
#include "structure/TQStructureDrawSink.h"
#include "structure/TQVisibleObjects.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Polyhedron style numbers shared by atoms' polyStyle and polyhedra's style.
enum PolyhedronStyleNumber {
    kPolyBlank = 1,
    kPolyAtom = 2,
    kPolyAtomWithStickBonds = 7,
    kPolyTranslucentWithAtom = 9,
    kPolyTranslucentWithAtomAndBonds = 10,
    kPolyStickBonds = 12,
};

constexpr double kNoBallRadius = 9999999.0;
// The smallest ball is looked for in at most this many chunks of at least
// this many atoms each.
constexpr std::size_t kMinBallRadiusChunks = 64;
constexpr std::size_t kMinBallRadiusChunkAtoms = 4096;
constexpr double kDoubleBondRadiusFactor = 0.5;
constexpr double kTripleBondRadiusFactor = 0.4;

// Every replot sets every radius, and most change none. The atoms of a site
// (the bonds of a rule) share one record of their values, so a write copies
// that record only to find it unchanged: the same value, bit for bit, is not
// written at all.
bool drawingSameValue(double held, double wanted)
{
    return std::bit_cast<uint64_t>(held) == std::bit_cast<uint64_t>(wanted);
}

void drawingSetPlotRadius(TQAtom &atom, double radius)
{
    if (!drawingSameValue(atom.plotRadius(), radius))
        atom.setPlotRadius(radius);
}

// The ball radius of an atom, max(minBSSphereRadius, radius x
// bsSphereRadiusFrac), with the structure's two settings read once for all
// the atoms of a frame.
class DrawingBallRadius
{
public:
    explicit DrawingBallRadius(const TQStructure &structure)
        : m_minimum(structure.minBSSphereRadius()), m_fraction(structure.bsSphereRadiusFrac())
    {
    }

    double forAtomRadius(double radius) const { return std::max(m_minimum, radius * m_fraction); }

private:
    double m_minimum;
    double m_fraction;
};

void drawingSetBondRadius(TQBond &bond, double radius)
{
    if (!drawingSameValue(bond.radius(), radius))
        bond.setRadius(radius);
}

bool isVisibleAtom(const std::shared_ptr<TQAtom> &atom)
{
    return atom && atom->visible();
}

// How a style thins the model's base radius.
enum class DrawingBondThickness : uint8_t { Full, Thin, Double, Triple };

DrawingBondThickness drawingBondThicknessOf(int32_t style)
{
    if (TQBond::isThinCylinderForStyle(style))
        return DrawingBondThickness::Thin;
    if (TQBond::isDoubleForStyle(style))
        return DrawingBondThickness::Double;
    if (TQBond::isTripleForStyle(style))
        return DrawingBondThickness::Triple;
    return DrawingBondThickness::Full;
}

double drawingBondRadiusOf(DrawingBondThickness thickness, double thinFraction, double baseRadius)
{
    switch (thickness) {
    case DrawingBondThickness::Thin:
        return baseRadius * thinFraction;
    case DrawingBondThickness::Double:
        return baseRadius * kDoubleBondRadiusFactor;
    case DrawingBondThickness::Triple:
        return baseRadius * kTripleBondRadiusFactor;
    case DrawingBondThickness::Full:
        break;
    }
    return baseRadius;
}

// The model's base radius, thinned for thin, double and triple styles.
double adjustedBondRadiusForStyle(double thinFraction, int32_t style, double baseRadius)
{
    return drawingBondRadiusOf(drawingBondThicknessOf(style), thinFraction, baseRadius);
}

// Sets the bond's radius for its style from one read of its style and radius.
void drawingSetStyledBondRadius(TQBond &bond, double thinFraction, double baseRadius)
{
    const auto [style, held] =
        bond.readAppearance([](const TQBondAppearance &shown) { return std::pair(shown.style, shown.radius); });
    const double wanted = adjustedBondRadiusForStyle(thinFraction, style, baseRadius);
    if (!drawingSameValue(held, wanted))
        bond.setRadius(wanted);
}

// A bond wholly behind the faded-out back, or wholly before the faded-out
// front, is not drawn at all. The profile is read once for all bonds.
class DrawingFadeCull
{
public:
    explicit DrawingFadeCull(const TQStructure &structure) : m_cull(structure.plotSpecs().get()) {}

    bool cullsAny() const { return m_cull.cullsAny(); }

    bool isBondFadedOut(const TQBond &bond) const
    {
        if (!m_cull.cullsAny())
            return false;
        const std::shared_ptr<TQAtom> atom1 = bond.atom1();
        const std::shared_ptr<TQAtom> atom2 = bond.atom2();
        if (!atom1 || !atom2)
            return false;
        return m_cull.isSpanCulled(atom1->orthoCoordinates().z, atom2->orthoCoordinates().z);
    }

private:
    TQDepthFadeCull m_cull;
};

// The record of shown values that a radius is set in.
template <class T>
struct DrawingRecordOfElement;
template <>
struct DrawingRecordOfElement<TQAtom> {
    using Type = TQAtomAppearance;
};
template <>
struct DrawingRecordOfElement<TQBond> {
    using Type = TQBondAppearance;
};
template <class T>
using DrawingRecordOf = typename DrawingRecordOfElement<T>::Type;

// Radii are set in chunks of this many elements on all cores.
constexpr std::size_t kDrawingRadiusChunk = 16384;

// The elements of a frame are decided on in chunks of this many, on all cores.
constexpr std::size_t kDrawingChunk = 8192;

// The places in the list of the elements whose verdict is not 0, in order,
// from the count of each chunk's (queuedBefore[chunk + 1]): each chunk writes
// its own on all cores.
std::vector<uint32_t> drawingPlacesOf(const std::vector<uint8_t> &verdicts, std::vector<std::size_t> &queuedBefore)
{
    const std::size_t chunks = queuedBefore.size() - 1;
    for (std::size_t chunk = 0; chunk < chunks; ++chunk)
        queuedBefore[chunk + 1] += queuedBefore[chunk];
    std::vector<uint32_t> places(queuedBefore[chunks]);
    TQConcurrent::concurrentForChunksOf(verdicts.size(), kDrawingChunk,
                                        [&](std::size_t chunk, std::size_t begin, std::size_t end) {
                                            std::size_t at = queuedBefore[chunk];
                                            for (std::size_t i = begin; i < end; ++i) {
                                                if (verdicts[i] != 0)
                                                    places[at++] = uint32_t(i);
                                            }
                                        });
    return places;
}

// What the first, concurrent look at an element decides: skipped, queued as
// it is, or queued once its radius is set (on this thread: the elements of a
// site or rule share one record of values, which a change copies). A bond's
// verdict of a new radius adds the thickness of its style.
constexpr uint8_t kDrawingSkip = 0;
constexpr uint8_t kDrawingQueue = 1;
constexpr uint8_t kDrawingQueueWithRadius = 2;

constexpr std::size_t kDrawingVerdicts = 8;

// An atom's verdict of a new radius: one of a few, by the values it shows,
// so that atoms holding one record of values (those of a site, which differ
// from another site's in colour or radius) have the same verdict.
uint8_t drawingAtomVerdictWithRadius(const TQAtomAppearance &shown)
{
    uint64_t hash = 0;
    for (const double value : {shown.color.red, shown.color.green, shown.color.blue, shown.radius, shown.plotRadius})
        hash = (hash ^ std::bit_cast<uint64_t>(value)) * 0x9E3779B97F4A7C15ull;
    return uint8_t(kDrawingQueueWithRadius + (hash >> 32) % (kDrawingVerdicts - kDrawingQueueWithRadius));
}

uint8_t drawingBondVerdictWithRadius(DrawingBondThickness thickness)
{
    return uint8_t(kDrawingQueueWithRadius + uint8_t(thickness));
}

DrawingBondThickness drawingBondThicknessOfVerdict(uint8_t verdict)
{
    return DrawingBondThickness(verdict - kDrawingQueueWithRadius);
}

// What the first look at a list's elements decided: the places of those to
// queue, in order, every element's verdict, and which verdicts were given.
struct DrawingDecision {
    std::vector<uint32_t> places;
    std::vector<uint8_t> verdicts;
    std::array<bool, kDrawingVerdicts> anyOfVerdict{};
};

// The bond radius of each style from the model's base radius, the values
// read once for all bonds.
class DrawingSolidBondRadius
{
public:
    DrawingSolidBondRadius(double baseRadius, double thinFraction)
        : m_baseRadius(baseRadius), m_thinFraction(thinFraction)
    {
    }

    uint8_t verdictOf(const TQBond &bond) const
    {
        const auto [style, held] =
            bond.readAppearance([](const TQBondAppearance &shown) { return std::pair(shown.style, shown.radius); });
        const DrawingBondThickness thickness = drawingBondThicknessOf(style);
        return drawingSameValue(held, drawingBondRadiusOf(thickness, m_thinFraction, m_baseRadius))
                   ? kDrawingQueue
                   : drawingBondVerdictWithRadius(thickness);
    }

    void setOn(TQBond &bond, uint8_t verdict) const
    {
        bond.setRadius(drawingBondRadiusOf(drawingBondThicknessOfVerdict(verdict), m_thinFraction, m_baseRadius));
    }

private:
    double m_baseRadius;
    double m_thinFraction;
};

// The queuing of one frame with one sink.
class StructureFrame
{
public:
    StructureFrame(TQStructure &structure, TQStructureDrawSink &sink)
        : m_structure(structure), m_sink(sink), m_picking(sink.pickingListFor(structure))
    {
    }

    void ballAndStickSphere(const std::shared_ptr<TQAtom> &atom)
    {
        if (!isVisibleAtom(atom))
            return;
        drawingSetPlotRadius(*atom, m_structure.ballRadiusForAtom(*atom));
        m_sink.drawAtom_forStructure(atom, m_structure);
    }

    void thermalEllipsoid(const std::shared_ptr<TQAtom> &atom)
    {
        if (!isVisibleAtom(atom))
            return;
        const std::shared_ptr<TQSite> site = atom->site();
        if (!site || !site->thermalEllipsoid()) {
            ballAndStickSphere(atom);
            return;
        }
        drawingSetPlotRadius(*atom, atom->plotEllipsoidAsSphere() ? m_structure.ellipsoidSphereRadius()
                                                          : vectorMinComponent(atom->principalAxesLengths()));
        m_sink.drawEllipsoidForAtom_inStructure(atom, m_structure);
    }

    // The atom of a polyhedral model: an ellipsoid or a ball, by the setting.
    void polyhedralAtom(const std::shared_ptr<TQAtom> &atom)
    {
        if (m_structure.useEllipsoidsInPolyhedra())
            thermalEllipsoid(atom);
        else
            ballAndStickSphere(atom);
    }

    // Sets each bond's radius, then queues and records it unless it is faded
    // out; the bonds of ball-and-stick and thermal-ellipsoid models. What
    // all bonds share is read once; each bond is looked at on all cores,
    // then the radii that change are set and the bonds queued in order here.
    void solidBonds()
    {
        const TQBondArrayRef list = m_structure.bonds();
        const DrawingSolidBondRadius bondRadius = solidBondRadius();
        const DrawingDecision decision = decideOn(list, [&](const TQBond &bond) { return bondRadius.verdictOf(bond); });
        setRadii(list, decision, [&](TQBond &bond, uint8_t verdict) { bondRadius.setOn(bond, verdict); });
        queueSolidBonds(list, decision.places);
    }

    // Each atom's shown values are read once for its test and its radius.
    // Atoms and bonds are looked at first; each kind's radii are then set on
    // other threads while this one goes on: the atoms' beside the look at
    // the bonds, the bonds' beside the queuing of the atoms. Each element is
    // queued once its radius is set.
    void ballAndStickModel()
    {
        const TQAtomArrayRef atomList = m_structure.atoms();
        const DrawingBallRadius ballRadius(m_structure);
        const DrawingDecision atoms = decideOn(atomList, [&](const TQAtom &atom) {
            const TQAtomAppearance shown = atom.appearance();
            if (!shown.visible)
                return kDrawingSkip;
            const double wanted = ballRadius.forAtomRadius(shown.radius);
            return drawingSameValue(shown.plotRadius, wanted) ? kDrawingQueue : drawingAtomVerdictWithRadius(shown);
        });
        const TQBondArrayRef bondList = m_structure.bonds();
        const DrawingSolidBondRadius bondRadius = solidBondRadius();
        DrawingDecision bonds;
        alongside(
            [&] {
                setRadii(atomList, atoms, [&](TQAtom &atom, uint8_t) {
                    atom.setPlotRadius(ballRadius.forAtomRadius(atom.radius()));
                });
            },
            [&] { bonds = decideOn(bondList, [&](const TQBond &bond) { return bondRadius.verdictOf(bond); }); });
        alongside(
            [&] {
                setRadii(bondList, bonds, [&](TQBond &bond, uint8_t verdict) { bondRadius.setOn(bond, verdict); });
            },
            [&] {
                if (!atoms.places.empty())
                    m_sink.drawAtoms_forStructure(atomList, atoms.places, m_structure);
                recordVisible(atomList, atoms.places);
            });
        queueSolidBonds(bondList, bonds.places);
    }

    void spaceFillingModel()
    {
        const TQAtomArrayRef list = m_structure.atoms();
        const DrawingDecision decision = decideOn(list, [&](const TQAtom &atom) {
            const TQAtomAppearance shown = atom.appearance();
            if (!shown.visible)
                return kDrawingSkip;
            return drawingSameValue(shown.plotRadius, shown.radius) ? kDrawingQueue
                                                                    : drawingAtomVerdictWithRadius(shown);
        });
        setRadii(list, decision, [](TQAtom &atom, uint8_t) { atom.setPlotRadius(atom.radius()); });
        if (!decision.places.empty())
            m_sink.drawAtoms_forStructure(list, decision.places, m_structure);
        recordVisible(list, decision.places);
    }

    void thermalEllipsoidModel()
    {
        forEachIn(m_structure.atoms(), [this](const std::shared_ptr<TQAtom> &atom) {
            if (!atom->visible())
                return;
            thermalEllipsoid(atom);
            recordVisible(atom);
        });
        solidBonds();
    }

    // Wire-frame and stick models draw no spheres, so labels go explicitly.
    void lineModelAtoms()
    {
        forEachIn(m_structure.atoms(), [this](const std::shared_ptr<TQAtom> &atom) {
            if (!atom->visible())
                return;
            recordVisible(atom);
            if (atom->showLabel())
                m_sink.drawAtomLabelForAtom_inStructure(atom, m_structure);
        });
    }

    void wireFrameModel()
    {
        lineModelAtoms();
        const double stickRadius = m_structure.stickRadius();
        const DrawingFadeCull cull(m_structure);
        forEachIn(m_structure.bonds(), [&](const std::shared_ptr<TQBond> &bond) {
            drawingSetBondRadius(*bond, stickRadius);
            if (bond->style() == 0 || !isVisibleAtom(bond->atom1()) || !isVisibleAtom(bond->atom2()))
                return;
            if (cull.isBondFadedOut(*bond))
                return;
            m_sink.drawWireBond_forStructure(bond, m_structure);
            recordVisible(bond);
        });
    }

    void stickModel()
    {
        lineModelAtoms();
        const double stickRadius = m_structure.stickRadius();
        const double thinFraction = m_structure.thinBondRadiusFrac();
        const DrawingFadeCull cull(m_structure);
        forEachIn(m_structure.bonds(), [&](const std::shared_ptr<TQBond> &bond) {
            if (!isVisibleAtom(bond->atom1()) || !isVisibleAtom(bond->atom2()))
                return;
            if (cull.isBondFadedOut(*bond))
                return;
            drawingSetStyledBondRadius(*bond, thinFraction, stickRadius);
            m_sink.drawBond_forStructure(bond, m_structure);
            queueElbowJoints(bond, true, true);
            recordVisible(bond);
        });
    }

    void polyhedralModel()
    {
        polyhedralModelAtoms();
        polyhedralModelBonds();
        polyhedralModelPolyhedra();
    }

    void atomVectors()
    {
        const MatrixRec orientation = m_structure.oriMat();
        MatrixRec inverse = matrixIdentity();
        // Without an inverse the vectors keep the coordinates they have until
        // the next orientation change makes the matrix invertible again.
        const bool canOrient = matrixInverse(orientation, &inverse);
        const double shaftRadius = m_structure.bondRadius();
        forEachIn(m_structure.atomVectors(), [&](const std::shared_ptr<TQAtomVector> &vector) {
            vector->setShaftRadius(shaftRadius);
            const std::shared_ptr<TQAtom> host = vector->hostAtom();
            if (!host) {
                TQLog::processLog(
                    QStringLiteral("Found atom vector without a valid hostAtom reference in structure \"%1\"")
                        .arg(m_structure.name()));
                return;
            }
            if (canOrient)
                vector->updateCoordinatesWithOrientationMatrix_inverseOrientationMatrix(orientation, inverse);
            if (!host->visible())
                return;
            m_sink.drawAtomVector_forStructure(vector, m_structure);
            recordVisible(vector);
        });
    }

private:
    // body(element) for each element of the list; the list is kept with the
    // objects recorded for picking, so its elements are recorded by place.
    template <typename T, typename Body>
    void forEachIn(const TQObjectArrayRef<T> &list, const Body &body)
    {
        if (!list)
            return;
        if (m_picking)
            m_picking->keepList(list);
        for (const std::shared_ptr<T> &item : *list) {
            if (item)
                body(item);
        }
    }

    template <class T>
    void recordVisible(const std::shared_ptr<T> &object)
    {
        if (m_picking && object)
            m_picking->add(object);
    }

    // decide(element) for every element of the list on all cores.
    template <class T, class Decide>
    DrawingDecision decideOn(const TQObjectArrayRef<T> &list, const Decide &decide)
    {
        const std::size_t count = list ? list->size() : 0;
        DrawingDecision decision;
        std::vector<uint8_t> &verdicts = decision.verdicts;
        verdicts.assign(count, kDrawingSkip);
        const std::size_t chunks = TQConcurrent::chunkCount(count, kDrawingChunk);
        std::vector<std::size_t> queuedBefore(chunks + 1, 0);
        std::vector<std::array<bool, kDrawingVerdicts>> verdictsOfChunk(chunks);
        TQConcurrent::concurrentForChunksOf(count, kDrawingChunk,
                                            [&](std::size_t chunk, std::size_t begin, std::size_t end) {
                                                std::size_t queued = 0;
                                                std::array<bool, kDrawingVerdicts> seen{};
                                                for (std::size_t i = begin; i < end; ++i) {
                                                    if (const std::shared_ptr<T> &element = (*list)[i])
                                                        verdicts[i] = decide(*element);
                                                    queued += verdicts[i] != kDrawingSkip ? 1 : 0;
                                                    seen[verdicts[i]] = true;
                                                }
                                                queuedBefore[chunk + 1] = queued;
                                                verdictsOfChunk[chunk] = seen;
                                            });
        decision.places = drawingPlacesOf(verdicts, queuedBefore);
        for (const auto &seen : verdictsOfChunk) {
            for (std::size_t verdict = 0; verdict < kDrawingVerdicts; ++verdict)
                decision.anyOfVerdict[verdict] = decision.anyOfVerdict[verdict] || seen[verdict];
        }
        return decision;
    }

    // set(element, verdict) for the elements decideOn found with a radius
    // to set, on all cores, those of one verdict after another: a change
    // shared by a run of elements holding one record takes one copy of it
    // per thread (a thread remembers the last change it made), where
    // elements of two sites taken by turns would copy at every turn. The
    // records the elements let go of are dropped here afterwards, not
    // counted down by every thread at once.
    template <class T, class Set>
    static void setRadii(const TQObjectArrayRef<T> &list, const DrawingDecision &decision, const Set &set)
    {
        using Records = TQSharedRecordProperty<DrawingRecordOf<T>>;
        const std::vector<uint8_t> &verdicts = decision.verdicts;
        for (std::size_t verdict = kDrawingQueueWithRadius; verdict < kDrawingVerdicts; ++verdict) {
            if (!decision.anyOfVerdict[verdict])
                continue;
            std::vector<std::vector<typename Records::Ref>> released(
                TQConcurrent::chunkCount(verdicts.size(), kDrawingRadiusChunk));
            TQConcurrent::concurrentForChunksOf(verdicts.size(), kDrawingRadiusChunk,
                                                [&](std::size_t chunk, std::size_t begin, std::size_t end) {
                                                    typename Records::ReleasedRecords kept;
                                                    for (std::size_t i = begin; i < end; ++i) {
                                                        if (verdicts[i] == verdict)
                                                            set(*(*list)[i], uint8_t(verdict));
                                                    }
                                                    released[chunk] = kept.take();
                                                });
        }
    }

    // other() on another thread while this one runs own(); both done on return.
    template <class Other, class Own>
    static void alongside(const Other &other, const Own &own)
    {
        TQConcurrent::concurrentFor_afterCallerRuns(1, [&](std::size_t) { other(); }, [&] { own(); });
    }

    DrawingSolidBondRadius solidBondRadius() const
    {
        return DrawingSolidBondRadius(m_structure.bondRadius(), m_structure.thinBondRadiusFrac());
    }

    // The bonds at the places, but those faded out, queued and recorded (the
    // radius is set on every bond, the faded-out ones too).
    void queueSolidBonds(const TQBondArrayRef &list, const std::vector<uint32_t> &places)
    {
        const DrawingFadeCull cull(m_structure);
        std::vector<uint32_t> shown;
        if (cull.cullsAny()) {
            shown.reserve(places.size());
            for (const uint32_t place : places) {
                if (!cull.isBondFadedOut(*(*list)[place]))
                    shown.push_back(place);
            }
        }
        const std::vector<uint32_t> &queued = cull.cullsAny() ? shown : places;
        if (!queued.empty())
            m_sink.drawBonds_forStructure(list, queued, m_structure);
        recordVisible(list, queued);
    }

    // The queued elements are recorded for picking by their places in the
    // list, which the record keeps.
    template <class T>
    void recordVisible(const TQObjectArrayRef<T> &list, const std::vector<uint32_t> &places)
    {
        if (m_picking)
            m_picking->addPlacesOfList(list, places);
    }

    void queueElbowJoints(const std::shared_ptr<TQBond> &bond, bool atAtom1, bool atAtom2)
    {
        if (atAtom1 && m_structure.shouldDrawElbow1ForBond(bond.get())) {
            if (const std::shared_ptr<TQAtom> atom = bond->atom1())
                m_sink.drawElbowJointAtAtom_withBond_forStructure(atom, bond, m_structure);
        }
        if (atAtom2 && m_structure.shouldDrawElbow2ForBond(bond.get())) {
            if (const std::shared_ptr<TQAtom> atom = bond->atom2())
                m_sink.drawElbowJointAtAtom_withBond_forStructure(atom, bond, m_structure);
        }
    }

    void polyhedralModelAtoms()
    {
        forEachIn(m_structure.atoms(), [this](const std::shared_ptr<TQAtom> &atom) {
            if (!atom->visible())
                return;
            switch (atom->polyStyle()) {
            case kPolyStickBonds:
                recordVisible(atom);
                break;
            case kPolyAtom:
            case kPolyAtomWithStickBonds:
                polyhedralAtom(atom);
                recordVisible(atom);
                break;
            default:
                break;
            }
        });
    }

    void polyhedralModelBonds()
    {
        const TQStructure::TQPolyhedronHostIndex hosts = m_structure.indexPolyhedraByHostAtom();
        const auto hostsTranslucentShell = [&hosts](const TQAtom *atom) {
            const auto found = hosts.find(atom);
            return found != hosts.end() && found->second && found->second->visible() &&
                   found->second->style() == kPolyTranslucentWithAtomAndBonds;
        };
        forEachIn(m_structure.bonds(), [&](const std::shared_ptr<TQBond> &bond) {
            if (!bond->hasVisibleAtoms())
                return;
            const std::shared_ptr<TQAtom> atom1 = bond->atom1();
            const std::shared_ptr<TQAtom> atom2 = bond->atom2();
            const int thickness = TQStructure::polyBondStyleThicknessIndexForAtom1_andAtom2(atom1.get(), atom2.get());
            if (thickness == 2 || thickness == 1) {
                const double base = thickness == 2 ? m_structure.stickRadius() : m_structure.bondRadius();
                drawingSetStyledBondRadius(*bond, m_structure.thinBondRadiusFrac(), base);
                m_sink.drawBond_forStructure(bond, m_structure);
                recordVisible(bond);
                queueElbowJoints(bond, atom1->polyStyle() == kPolyStickBonds,
                                 atom2->polyStyle() == kPolyStickBonds);
                return;
            }
            if (atom1->polyStyle() != kPolyTranslucentWithAtomAndBonds &&
                atom2->polyStyle() != kPolyTranslucentWithAtomAndBonds)
                return;
            drawingSetBondRadius(*bond, m_structure.bondRadius());
            if (!hostsTranslucentShell(atom1.get()) && !hostsTranslucentShell(atom2.get()))
                return;
            drawingSetStyledBondRadius(*bond, m_structure.thinBondRadiusFrac(), m_structure.bondRadius());
            m_sink.drawBond_forStructure(bond, m_structure);
            recordVisible(bond);
        });
    }

    void polyhedralModelPolyhedra()
    {
        forEachIn(m_structure.polyhedra(), [this](const std::shared_ptr<TQPolyhedron> &polyhedron) {
            if (!polyhedron->visible())
                return;
            const std::shared_ptr<TQAtom> host = polyhedron->hostAtom();
            switch (polyhedron->style()) {
            case kPolyBlank:
            case kPolyAtom:
            case kPolyAtomWithStickBonds:
            case kPolyStickBonds:
                return;
            case kPolyTranslucentWithAtom:
            case kPolyTranslucentWithAtomAndBonds:
                if (host)
                    polyhedralAtom(host);
                m_sink.drawPolyhedron_forStructure(polyhedron, m_structure);
                recordVisible(polyhedron);
                if (host)
                    recordVisible(host);
                return;
            default:
                m_sink.drawPolyhedron_forStructure(polyhedron, m_structure);
                if (host && host->showLabel())
                    m_sink.drawAtomLabelForAtom_inStructure(host, m_structure);
                recordVisible(polyhedron);
                return;
            }
        });
    }

    TQStructure &m_structure;
    TQStructureDrawSink &m_sink;
    // Null when the sink keeps no picking list.
    TQVisibleObjects *m_picking;
};

} // namespace

// ---- Frame entry ---------------------------------------------------------------------------

void TQStructure::drawInView(TQStructureDrawSink &sink)
{
    if (!visible())
        return;
    updateGLMatrices();
    const std::shared_ptr<TQPlotSpecs> settings = plotSpecs();
    if (settings && settings->useDepthFading())
        sink.generateOrthoDepthProfileForStructure(*this);
    if (!atoms())
        return;
    if (TQVisibleObjects *picking = sink.pickingListFor(*this)) {
        picking->clear();
        // Room for every atom and bond at once, not grown by copies.
        const TQBondArrayRef bondList = bonds();
        picking->reserve(atoms()->size() + (bondList ? bondList->size() : 0));
    }
    calculatePlotBounds();
    calculateMinBallRadius();
    switch (modelType()) {
    case kBallAndStickModel:
        drawBallAndStickModelInView(sink);
        break;
    case kSpaceFillingModel:
        drawSpaceFillingModelInView(sink);
        break;
    case kPolyhedralModel:
        drawPolyhedralModelInView(sink);
        break;
    case kWireFrameModel:
        drawWireFrameModelInView(sink);
        break;
    case kStickModel:
        drawStickModelInView(sink);
        break;
    case kThermalEllipsoidModel:
        drawThermalEllipsoidModelInView(sink);
        break;
    default:
        TQLog::processLog(QString::asprintf("unrecognized model type '%d'", int(modelType())));
        break;
    }
    drawAtomVectorsInView(sink);
    drawSurfaceAndDatasetsWithSink(sink);
}

// ---- Radii ------------------------------------------------------------------------------------

double TQStructure::ballRadiusForAtom(const TQAtom &atom) const
{
    return DrawingBallRadius(*this).forAtomRadius(atom.radius());
}

// The smallest over chunks of atoms on all cores, then over the chunks in
// order: the same value as one pass, the first of equal ones included.
void TQStructure::calculateMinBallRadius()
{
    const TQAtomArrayRef atomList = atoms();
    const std::size_t count = atomList ? atomList->size() : 0;
    const std::size_t chunks = TQConcurrent::evenChunkCount(count, kMinBallRadiusChunkAtoms, kMinBallRadiusChunks);
    std::vector<double> smallestOfChunk(chunks, kNoBallRadius);
    const DrawingBallRadius ballRadius(*this);
    TQConcurrent::concurrentForEvenChunks(count, chunks, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        double smallest = kNoBallRadius;
        for (std::size_t i = begin; i < end; ++i) {
            if (const std::shared_ptr<TQAtom> &atom = (*atomList)[i])
                smallest = std::min(smallest, ballRadius.forAtomRadius(atom->radius()));
        }
        smallestOfChunk[chunk] = smallest;
    });
    double smallest = kNoBallRadius;
    for (const double chunkSmallest : smallestOfChunk)
        smallest = std::min(smallest, chunkSmallest);
    setMinBallRadius(smallest);
}

int TQStructure::polyBondStyleThicknessIndexForAtom1_andAtom2(const TQAtom *atom1, const TQAtom *atom2)
{
    const auto thickness = [](const TQAtom *atom) {
        if (!atom)
            return -1;
        switch (atom->polyStyle()) {
        case kPolyStickBonds:
            return 2;
        case kPolyAtomWithStickBonds:
            return 1;
        default:
            return -1;
        }
    };
    return std::max(thickness(atom1), thickness(atom2));
}

// ---- Model operations ------------------------------------------------------------------------

namespace {

// Runs one step of the frame with the sink it is handed.
template <typename Step> void withFrame(TQStructure &structure, TQStructureDrawSink &sink, const Step &step)
{
    StructureFrame frame(structure, sink);
    step(frame);
}

} // namespace

void TQStructure::drawBallAndStickModelInView(TQStructureDrawSink &sink)
{
    withFrame(*this, sink, [](StructureFrame &frame) { frame.ballAndStickModel(); });
}

void TQStructure::drawSpaceFillingModelInView(TQStructureDrawSink &sink)
{
    withFrame(*this, sink, [](StructureFrame &frame) { frame.spaceFillingModel(); });
}

void TQStructure::drawPolyhedralModelInView(TQStructureDrawSink &sink)
{
    withFrame(*this, sink, [](StructureFrame &frame) { frame.polyhedralModel(); });
}

void TQStructure::drawWireFrameModelInView(TQStructureDrawSink &sink)
{
    withFrame(*this, sink, [](StructureFrame &frame) { frame.wireFrameModel(); });
}

void TQStructure::drawStickModelInView(TQStructureDrawSink &sink)
{
    withFrame(*this, sink, [](StructureFrame &frame) { frame.stickModel(); });
}

void TQStructure::drawThermalEllipsoidModelInView(TQStructureDrawSink &sink)
{
    withFrame(*this, sink, [](StructureFrame &frame) { frame.thermalEllipsoidModel(); });
}

void TQStructure::drawAtomVectorsInView(TQStructureDrawSink &sink)
{
    withFrame(*this, sink, [](StructureFrame &frame) { frame.atomVectors(); });
}

void TQStructure::drawBallAndStickSphereForAtom_inView(const std::shared_ptr<TQAtom> &atom, TQStructureDrawSink &sink)
{
    withFrame(*this, sink, [&atom](StructureFrame &frame) { frame.ballAndStickSphere(atom); });
}

void TQStructure::drawThermalEllipsoidForAtom_inView(const std::shared_ptr<TQAtom> &atom, TQStructureDrawSink &sink)
{
    withFrame(*this, sink, [&atom](StructureFrame &frame) { frame.thermalEllipsoid(atom); });
}
