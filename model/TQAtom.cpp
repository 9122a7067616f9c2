/*
 * Builds, copies, blends, compares and archives atoms on top of the descriptor class they derive
 * from. An initialiser runs the descriptor's part first, then fills the atom's own fields:
 * coordinates, site, axes with label bearing, selection and reflectivity. Some of these sit in
 * records that several atoms may share, so changes go through update calls rather than to the
 * record itself. Questions about an atom or its site go to the site when there is one, except for
 * the label, where the atom's own comes first. The create functions return null when an
 * initialiser refuses.
 */
#include "model/TQAtom.h"

#include "foundation/Comparisons.h"
#include "foundation/MatrixMath.h"
#include "foundation/RecordCoding.h"
#include "foundation/VectorMath.h"
#include "model/TQAtomStyleNames.h"
#include "model/TQElementsController.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

// ---- Creation and copying -------------------------------------------------------

void TQAtom::resetAtomFields()
{
    // Clears coordinates, site, axes, selection and reflectivity, so initialisers have to set
    // theirs after calling this.
    setOrthoCoordinates(VectorRec());
    setSite(nullptr);
    m_axesAndBearing.store(TQAtomAxesAndBearing::newAtomValues());
    // A new atom's record already holds these: it is swapped for the shared
    // one rather than copied.
    if (m_appearance.load() == newAppearance(false)) {
        m_appearance.store(newAppearance(true));
        return;
    }
    // A record with other values keeps them; just these two go back to those of a new atom.
    m_appearance.update([](TQAtomAppearance &values) {
        values.selected = false;
        values.reflectivity = TQAtomAppearance::kNewAtomReflectivity;
    });
}

void TQAtom::init()
{
    TQAtomDescriptor::init();
    resetAtomFields();
}

void TQAtom::initWithAtom(const TQAtom *atom)
{
    // A new atom shares the source's record when it holds no stereo colour,
    // which a copy does not take; the copies below then change nothing.
    if (atom != nullptr && !m_appearance.load()) {
        // Only an atom without a record gets here; one initialised before keeps its own and is
        // updated by the copies.
        TQSharedRecordProperty<TQAtomAppearance>::Ref shared = atom->m_appearance.load();
        const ColorRec none;
        // A comparison of raw bytes can reject colours that are equal in value. That costs only
        // the sharing, as the copies below still run.
        if (shared && std::memcmp(&shared->saveColorRec, &none, sizeof none) == 0)
            m_appearance.store(std::move(shared));
    }
    initWithAtomDescriptor(atom);
    copyAtom(atom);
}

void TQAtom::copyAtom(const TQAtom *atom)
{
    if (atom == nullptr) {
        setSite(nullptr);
        copyAtomValues(TQAtomAppearance(), TQAtomAxesAndBearing());
        setOrthoCoordinates(VectorRec());
        return;
    }
    setSiteOfAtom(*atom);
    copyAtomValues(atom->appearance(), atom->m_axesAndBearing.load());
    setOrthoCoordinates(atom->orthoCoordinates());
}

void TQAtom::setSiteOfAtom(const TQAtom &atom)
{
    // The copy refers to the very site of the source; the site itself is not duplicated.
    m_naming.setSharedField(&TQAtomNaming::site, atom.m_naming.get(&TQAtomNaming::site));
}

void TQAtom::setSite_label(const std::shared_ptr<TQSite> &site, const QString &label)
{
    // Site and label change in one update, so the naming record is not rebuilt twice. The first
    // function accepts a recent record only if it equals the wanted result; occupants must match
    // as well because they lie in the same record and have to survive the call.
    m_naming.updateSharing(
        [&site, &label](const TQAtomNaming &recent, const TQAtomNaming &current) {
            return TQAtomNaming::same(recent.site, site) && TQAtomNaming::same(recent.label, label) &&
                   TQAtomNaming::same(recent.occupants, current.occupants);
        },
        [&site, &label](TQAtomNaming &naming) {
            naming.site = site;
            naming.label = label;
        });
}

// The element comes from the label. A label that is nothing but the symbol gets the number
// appended, so Na with atomID 7 becomes Na7, while Na1 stays as it is and an atomID of 0 or less
// adds nothing.
void TQAtom::initWithLabel_occupancy_coordinates_atomID(const QString &label, double occupancy, VectorRec coordinates,
                                                        qint64 atomID)
{
    const QString symbol = TQElementsController::elementSymbolWithSiteLabel(label);
    initWithElement(symbol);
    if (const TQOccupantListRef list = occupants(); list && !list->empty())
        list->front()->setOccupancy(occupancy);
    // Unlike a site's, the label must equal the symbol exactly.
    setLabel(atomID > 0 && label == symbol ? symbol + QString::number(atomID) : label);
    setFracCoordinates(coordinates);
    // Clears the orthogonal coordinates, which is why they are set after it. With no cell at hand
    // both sets get the same numbers.
    resetAtomFields();
    setOrthoCoordinates(coordinates);
}

bool TQAtom::initWithAtomA_atomB_fractionA(const TQAtom *a, const TQAtom *b, double fractionA)
{
    if (!initWithAtomDescriptorA_atomDescriptorB_fractionA(a, b, fractionA))
        return false;
    resetAtomFields();
    setSiteOfAtom(*a);
    const double fractionB = 1.0 - fractionA;
    const VectorRec oa = a->orthoCoordinates();
    const VectorRec ob = b->orthoCoordinates();
    // The weights add up to 1: with fractionA 0.25, x of 0 and 4 gives 3.
    setOrthoCoordinates(VectorRec(fractionA * oa.x + fractionB * ob.x, fractionA * oa.y + fractionB * ob.y,
                                  fractionA * oa.z + fractionB * ob.z));
    const ReflectivityRec ra = a->reflectivity();
    const ReflectivityRec rb = b->reflectivity();
    // Unlike the others, the integer focus is cut towards zero: half of 10 and half of 13 give 11.
    setReflectivity(ReflectivityRec{fractionA * ra.ambient + fractionB * rb.ambient,
                                    fractionA * ra.diffuse + fractionB * rb.diffuse,
                                    fractionA * ra.specular + fractionB * rb.specular,
                                    int32_t(fractionA * ra.focus + fractionB * rb.focus)});
    return true;
}

bool TQAtom::initWithArrayOfAtoms(const std::vector<std::shared_ptr<TQAtom>> &atoms)
{
    const std::vector<std::shared_ptr<TQAtomDescriptor>> descriptors(atoms.begin(), atoms.end());
    if (!initWithArrayOfAtomDescriptors(descriptors))
        return false;
    resetAtomFields();
    VectorRec sum;
    for (const std::shared_ptr<TQAtom> &atom : atoms) {
        if (atom)
            sum = vectorAdd(sum, atom->orthoCoordinates());
    }
    setOrthoCoordinates(vectorScale(sum, 1.0 / double(atoms.size())));
    // The merged atom starts selected.
    setSelected(true);
    // The first atom alone decides the reflectivity, so the order of the list matters.
    setReflectivity(atoms.front()->reflectivity());
    return true;
}

void TQAtom::copyAtomValues(const TQAtomAppearance &source, const TQAtomAxesAndBearing &axes)
{
    m_appearance.update([&source](TQAtomAppearance &values) {
        values.selected = source.selected;
        values.reflectivity = source.reflectivity;
    });
    // The label bearing is not taken: a copy starts with 0.
    TQAtomAxesAndBearing taken = axes;
    // The atom's present bearing goes into the record before it is stored whole, or the source's
    // would replace it.
    taken.labelBearing = m_axesAndBearing.get(&TQAtomAxesAndBearing::labelBearing);
    m_axesAndBearing.store(taken);
}

std::shared_ptr<TQAtom> TQAtom::create()
{
    auto atom = std::make_shared<TQAtom>();
    atom->init();
    return atom;
}

std::shared_ptr<TQAtom> TQAtom::createWithAtom(const TQAtom *atom)
{
    // init is not called here: it would give the atom a record and so rule out the sharing in
    // initWithAtom.
    auto copy = std::make_shared<TQAtom>();
    copy->initWithAtom(atom);
    return copy;
}

std::shared_ptr<TQAtom> TQAtom::createWithLabel_occupancy_coordinates_atomID(const QString &label, double occupancy,
                                                                            VectorRec coordinates, qint64 atomID)
{
    auto atom = std::make_shared<TQAtom>();
    atom->initWithLabel_occupancy_coordinates_atomID(label, occupancy, coordinates, atomID);
    return atom;
}

std::shared_ptr<TQAtom> TQAtom::createWithAtomA_atomB_fractionA(const TQAtom *a, const TQAtom *b, double fractionA)
{
    auto atom = std::make_shared<TQAtom>();
    if (!atom->initWithAtomA_atomB_fractionA(a, b, fractionA))
        return nullptr;
    return atom;
}

std::shared_ptr<TQAtom> TQAtom::createWithArrayOfAtoms(const std::vector<std::shared_ptr<TQAtom>> &atoms)
{
    auto atom = std::make_shared<TQAtom>();
    if (!atom->initWithArrayOfAtoms(atoms))
        return nullptr;
    return atom;
}

std::shared_ptr<TQAtomDescriptor> TQAtom::copyWithZone() const
{
    return createWithAtom(this);
}

// ---- Atom-or-site answers ----------------------------------------------------------

QString TQAtom::labelForAtomOrSite() const
{
    const QString own = label();
    // Null and empty differ: a label set to an empty string is an answer of its own and hides the
    // site's.
    if (!own.isNull())
        return own;
    if (const std::shared_ptr<TQSite> owner = site())
        return owner->label();
    return QStringLiteral("?");
}

QString TQAtom::labelForAtomOrSiteWithoutSpaces() const
{
    if (!label().isNull())
        return labelWithoutSpaces();
    if (const std::shared_ptr<TQSite> owner = site())
        return owner->labelWithoutSpaces();
    return QStringLiteral("?");
}

TQOccupantListRef TQAtom::occupantsForAtomOrSite() const
{
    if (const std::shared_ptr<TQSite> owner = site())
        return owner->occupants();
    return occupants();
}

void TQAtom::setOccupantsForAtomOrSite(TQOccupantListRef list)
{
    // With a site the list is written there, so the change shows in other atoms that refer to that
    // site and ask through these methods.
    if (const std::shared_ptr<TQSite> owner = site())
        owner->setOccupants(std::move(list));
    else
        setOccupants(std::move(list));
}

QByteArray TQAtom::occupancyCharsForAtomOrSite() const
{
    if (const std::shared_ptr<TQSite> owner = site())
        return owner->occupancyChars();
    return occupancyChars();
}

QString TQAtom::occupancyStringForAtomOrSite() const
{
    if (const std::shared_ptr<TQSite> owner = site())
        return owner->occupancyString();
    return occupancyString();
}

QString TQAtom::symbolOrOccupancyStringForAtomOrSite() const
{
    if (const std::shared_ptr<TQSite> owner = site())
        return owner->symbolOrOccupancyString();
    return symbolOrOccupancyString();
}

QString TQAtom::principalElementSymbol() const
{
    if (const std::shared_ptr<TQSite> owner = site())
        return owner->principalElementSymbol();
    // The class name is required; the plain call would come straight back to this method.
    return TQAtomDescriptor::principalElementSymbol();
}

bool TQAtom::hasPrincipalElementSymbol(const QString &symbol) const
{
    if (const std::shared_ptr<TQSite> owner = site())
        return owner->hasPrincipalElementSymbol(symbol);
    return TQAtomDescriptor::hasPrincipalElementSymbol(symbol);
}

// ---- Comparisons --------------------------------------------------------------------

int TQAtom::compareByAtomOrSiteLabel(const TQAtom *other) const
{
    if (other == nullptr)
        return 1;
    // Plain character order, so C10 comes before C2.
    const int order = QString::compare(labelForAtomOrSite(), other->labelForAtomOrSite(), Qt::CaseSensitive);
    return (order > 0) - (order < 0);
}

int TQAtom::compareByAtomOrSiteOccupancy(const TQAtom *other) const
{
    if (other == nullptr)
        return 1;
    // Both byte arrays are temporaries that live until the statement ends, long enough for strcmp
    // to read them.
    const int order = std::strcmp(occupancyCharsForAtomOrSite().constData(), other->occupancyCharsForAtomOrSite().constData());
    return (order > 0) - (order < 0);
}

int TQAtom::compareBySite(const TQAtom *other) const
{
    const std::shared_ptr<TQSite> mine = site();
    const std::shared_ptr<TQSite> theirs = other != nullptr ? other->site() : nullptr;
    // std::less orders unrelated pointers consistently, which the < operator does not promise. The
    // order brings atoms of one site together and means nothing beyond that; an atom without a
    // site and a null other both count as the null pointer.
    const std::less<const TQSite *> before;
    if (before(mine.get(), theirs.get()))
        return -1;
    if (before(theirs.get(), mine.get()))
        return 1;
    return 0;
}

int TQAtom::compareByX(const TQAtom *other) const
{
    // A null other counts as coordinate 0 here, where the label comparison answers 1 outright.
    return compareValues(orthoCoordinates().x, other != nullptr ? other->orthoCoordinates().x : 0.0);
}

int TQAtom::compareByY(const TQAtom *other) const
{
    return compareValues(orthoCoordinates().y, other != nullptr ? other->orthoCoordinates().y : 0.0);
}

int TQAtom::compareByZ(const TQAtom *other) const
{
    return compareValues(orthoCoordinates().z, other != nullptr ? other->orthoCoordinates().z : 0.0);
}

// ---- Selection ----------------------------------------------------------------------

double TQAtom::zOrthoCoordinate() const
{
    return orthoCoordinates().z;
}

VectorRec TQAtom::centroid() const
{
    return orthoCoordinates();
}

int TQAtom::compareByZDescending(const TQSelection *other) const
{
    // Negated so that sorting puts the greatest z first.
    return -compareValues(zOrthoCoordinate(), other != nullptr ? other->zOrthoCoordinate() : 0.0);
}

bool TQAtom::containsPoint(double x, double y) const
{
    const VectorRec centre = orthoCoordinates();
    const double r = plotRadius();
    const double dx = x - centre.x;
    const double dy = y - centre.y;
    // The box tests come first and spare the squares for distant points. With r = 0.5, an offset
    // of 0.4 in both directions lies in the box but not in the circle, as 0.32 exceeds 0.25. The
    // rim itself is outside, and z plays no part.
    return std::fabs(dx) < r && std::fabs(dy) < r && dx * dx + dy * dy < r * r;
}

QRectF TQAtom::bounds() const
{
    const VectorRec centre = orthoCoordinates();
    const double r = plotRadius();
    return QRectF(centre.x - r, centre.y - r, 2.0 * r, 2.0 * r);
}

double TQAtom::selectionCircleLineWidthForScale_plotRadius(double scale, double plotRadius)
{
    // The ring takes 0.3 of the drawn radius, held between 2 and 8: scale 40 and radius 0.5 give
    // 6, while scale 10 would give 1.5 and is raised to 2.
    return std::clamp(scale * plotRadius * 0.3, 2.0, 8.0);
}

// ---- Geometry and tests -------------------------------------------------------------

double TQAtom::xOrthoCoordinate() const
{
    return orthoCoordinates().x;
}

double TQAtom::yOrthoCoordinate() const
{
    return orthoCoordinates().y;
}

void TQAtom::setXOrthoCoordinate(double x)
{
    VectorRec coordinates = orthoCoordinates();
    coordinates.x = x;
    setOrthoCoordinates(coordinates);
}

void TQAtom::setYOrthoCoordinate(double y)
{
    VectorRec coordinates = orthoCoordinates();
    coordinates.y = y;
    setOrthoCoordinates(coordinates);
}

void TQAtom::setZOrthoCoordinate(double z)
{
    VectorRec coordinates = orthoCoordinates();
    coordinates.z = z;
    setOrthoCoordinates(coordinates);
}

bool TQAtom::hasSameCoordinatesAsAtom(const TQAtom *other) const
{
    // Fractional coordinates are compared as they stand, so 0 and 1 differ although just a cell
    // apart. A null other counts as the origin.
    return vectorsEqualWithin(fracCoordinates(), other != nullptr ? other->fracCoordinates() : VectorRec(), 1e-5);
}

bool TQAtom::hasSameOccupancyAndCoordinatesAsAtom(const TQAtom *other) const
{
    return hasSameOccupancyAsAtom(other) && hasSameCoordinatesAsAtom(other);
}

bool TQAtom::hasSameSiteAndCoordinatesAsAtom(const TQAtom *other) const
{
    if (other == nullptr)
        return false;
    const std::shared_ptr<TQSite> mine = site();
    // Testing mine first matters: two atoms without a site would otherwise share a null one and
    // pass.
    return mine && mine == other->site() && hasSameCoordinatesAsAtom(other);
}

double TQAtom::volume() const
{
    const double r = radius();
    return 4.0 * std::numbers::pi / 3.0 * r * r * r;
}

VectorRec TQAtom::principalAxesLengths() const
{
    const VectorRec centre = orthoCoordinates();
    const MatrixRec axes = orthoAxes();
    // The rows of orthoAxes are end points in the same space as the centre, not direction vectors,
    // hence distances rather than lengths.
    return VectorRec(vectorDistance(centre, axes.row[0]), vectorDistance(centre, axes.row[1]),
                     vectorDistance(centre, axes.row[2]));
}

QString TQAtom::description() const
{
    const VectorRec x = fracCoordinates();
    const VectorRec xo = orthoCoordinates();
    QString text = QStringLiteral("\nLabel: %1").arg(labelForAtomOrSite())
        + QString::asprintf("; x: {%8.4f, %8.4f, %8.4f}; xo: {%8.4f, %8.4f, %8.4f}", x.x, x.y, x.z, xo.x, xo.y, xo.z);
    if (const std::shared_ptr<TQSite> owner = site())
        text += QStringLiteral("\n    Site: %1").arg(owner->description());
    text += QString::asprintf("\n    Visible = %d; Selected = %d", int(visible()), int(selected()));
    return text;
}

// ---- Style names ----------------------------------------------------------------------

QString TQAtom::descriptionForSphereStyle(int32_t style)
{
    return TQAtomStyleNames::sphereStyleName(style);
}

QString TQAtom::descriptionForEllipsoidStyle(int32_t style)
{
    return TQAtomStyleNames::ellipsoidStyleName(style);
}

// ---- Archive ----------------------------------------------------------------------------

TQCodingClassList TQAtom::codingClasses()
{
    // The site's classes are included because an atom archives a reference to its site.
    TQCodingClassList classes = TQSite::codingClasses();
    classes.push_back(TQCodingClass::of<TQAtom>());
    return classes;
}

void TQAtom::encodeWithCoder(TQKeyedArchiver &coder) const
{
    // The descriptor writes its own part first. Each key used below is read back in initWithCoder,
    // and the two lists must be changed together.
    TQAtomDescriptor::encodeWithCoder(coder);
    // A weak link: it survives decoding only where the archive holds the site.
    coder.encodeConditionalObject(site(), QStringLiteral("site"));
    coder.encodeBool(selected(), QStringLiteral("selected"));
    encodeMatrixRec(coder, QStringLiteral("xpa"), xpa());
    encodeMatrixRec(coder, QStringLiteral("orthoAxes"), orthoAxes());
    encodeVectorRec(coder, QStringLiteral("orthoCoordinates"), orthoCoordinates());
    coder.encodeDouble(labelBearing(), QStringLiteral("labelBearing"));
    encodeReflectivityRec(coder, QStringLiteral("reflectivity"), reflectivity());
}

void TQAtom::initWithCoder(TQKeyedUnarchiver &coder)
{
    TQAtomDescriptor::initWithCoder(coder);
    // An atom decoded without its site gets null here, and the atom-or-site methods then answer
    // from its own values.
    setSite(coder.decodeObjectOfClass<TQSite>(QStringLiteral("site")));
    setSelected(coder.decodeBoolForKey(QStringLiteral("selected")));
    setXpa(decodeMatrixRec(coder, QStringLiteral("xpa")));
    setOrthoAxes(decodeMatrixRec(coder, QStringLiteral("orthoAxes")));
    setOrthoCoordinates(decodeVectorRec(coder, QStringLiteral("orthoCoordinates")));
    setLabelBearing(coder.decodeDoubleForKey(QStringLiteral("labelBearing")));
    setReflectivity(decodeReflectivityRec(coder, QStringLiteral("reflectivity")));
}

VectorRec orthoCoordinatesOf(const std::shared_ptr<TQAtom> &atom)
{
    // A null atom gives the origin, the same convention as compareByX.
    return atom ? atom->orthoCoordinates() : vectorRecZero();
}
