/*
 * Implements what sites and atoms have in common: a label, a list of element occupants with
 * occupancies, a position in cell fractions, and the values they are shown with. Label and
 * occupants are held through m_naming, and flags, styles, colours and radii through m_appearance;
 * both hold records that several descriptors may share. Making a descriptor from an element first
 * applies the class-wide defaults, then sets the occupant, and last looks up colour and radii,
 * because the anion test reads the occupant. Occupants are shared objects that the occupancy
 * methods change in place, so copying a descriptor copies them too. The label and principal
 * element are asked through virtual methods, which lets an atom answer from its site.
 */
#include "model/TQAtomDescriptor.h"

#include "foundation/MatrixMath.h"
#include "foundation/NumberHelpers.h"
#include "foundation/RecordCoding.h"
#include "foundation/RecordConversions.h"
#include "model/TQElementLookup.h"
#include "foundation/VectorMath.h"
#include "model/TQElementsController.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "foundation/StereoColorRemap.h"
#include "platform/TQUserDefaults.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

const QString TQAtomDescriptor::polyStyleKey = QStringLiteral("PolyStyle");
const QString TQAtomDescriptor::sphereStyleKey = QStringLiteral("SphereStyle");
const QString TQAtomDescriptor::anionPolyStyleKey = QStringLiteral("AnionPolyStyle");
const QString TQAtomDescriptor::ellipsoidStyleKey = QStringLiteral("EllipsoidStyle");

namespace {

// The four styles stay 0 until loadDefaults has run, so code that reads them for a new descriptor
// has to pass through loadDefaultsOnce first.
struct ClassDefaults {
    std::atomic<int32_t> sphereStyle{0};
    std::atomic<int32_t> polyStyle{0};
    std::atomic<int32_t> anionPolyStyle{0};
    std::atomic<int32_t> ellipsoidStyle{0};
    // Counts the loads, so each thread's record of a new descriptor's values
    // is remade after a load.
    std::atomic<int> generation{0};
};

ClassDefaults &classDefaults()
{
    static ClassDefaults defaults;
    return defaults;
}

// Width in bytes of the padded sort keys. Giving shorter labels one common width is what lines up
// their trailing digits.
constexpr int kSortKeyLength = 79;
constexpr qsizetype kOccupancyCharsCapacity = 255;

// Reduces a comparison result of any size to -1, 0 or 1, the values the compare methods promise:
// -7 gives 0 - 1 = -1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Orders by character code, not by the user's language, so "Z" comes before "a". A null and an
// empty string compare as equal.
int comparePlainly(const QString &a, const QString &b)
{
    return sign(QString::compare(a, b, Qt::CaseSensitive));
}

// Gives a copy of the list, empty when the descriptor has none, so callers can loop without a null
// test. Only the pointers are copied: changing an occupant reached this way changes the
// descriptor's own occupant.
TQOccupantList occupantsOf(const TQAtomDescriptor &descriptor)
{
    const TQOccupantListRef list = descriptor.occupants();
    return list ? *list : TQOccupantList();
}

} // namespace

// ---- Class-wide defaults ------------------------------------------------------

QVariantMap TQAtomDescriptor::factoryDefaults()
{
    // These are the same four keys that loadDefaults reads, so a style added in one place needs
    // adding in the other.
    return {{sphereStyleKey, 14}, {polyStyleKey, 15}, {anionPolyStyleKey, 1}, {ellipsoidStyleKey, 15}};
}

void TQAtomDescriptor::loadDefaults()
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    ClassDefaults &values = classDefaults();
    values.sphereStyle.store(int32_t(defaults.integerForKey(sphereStyleKey)));
    values.polyStyle.store(int32_t(defaults.integerForKey(polyStyleKey)));
    values.anionPolyStyle.store(int32_t(defaults.integerForKey(anionPolyStyleKey)));
    values.ellipsoidStyle.store(int32_t(defaults.integerForKey(ellipsoidStyleKey)));
    // The count goes up only after the four styles are stored. A thread that sees the new count
    // therefore also sees the new styles when it remakes its records.
    values.generation.fetch_add(1);
}

void TQAtomDescriptor::loadDefaultsOnce()
{
    // The document reader makes sites and atoms on several threads at once.
    static std::once_flag loaded;
    // Threads that arrive during the first load wait for it to finish, so none builds a record
    // from half-loaded styles. Calling loadDefaults directly still reloads the values later.
    std::call_once(loaded, &TQAtomDescriptor::loadDefaults);
}

int32_t TQAtomDescriptor::defaultSphereStyle()
{
    return classDefaults().sphereStyle.load();
}

int32_t TQAtomDescriptor::defaultPolyStyle()
{
    return classDefaults().polyStyle.load();
}

int32_t TQAtomDescriptor::defaultAnionPolyStyle()
{
    return classDefaults().anionPolyStyle.load();
}

int32_t TQAtomDescriptor::defaultEllipsoidStyle()
{
    return classDefaults().ellipsoidStyle.load();
}

// ---- Creation and copying -----------------------------------------------------

void TQAtomDescriptor::init()
{
    applyDefaults();
}

// The shown values of a new site or atom, in records each thread makes once
// per load of the class-wide values: descriptors made on many threads at once
// share their own thread's record rather than contend for one. The atom's
// record adds a new atom's material to the descriptor's.
std::shared_ptr<TQAtomAppearance> TQAtomDescriptor::newAppearance(bool forAtom)
{
    struct Made {
        std::shared_ptr<TQAtomAppearance> descriptor;
        std::shared_ptr<TQAtomAppearance> atom;
        // Starts below the class-wide count, which begins at 0, so a thread's first call builds
        // its records.
        int generation = -1;
    };
    thread_local Made made;
    // Read before the styles. If a load runs while the record is being built, the older count is
    // kept with it and the next call builds it again; reading the count last could mark mixed
    // styles as current.
    const int generation = classDefaults().generation.load();
    if (made.generation != generation) {
        TQAtomAppearance appearance;
        appearance.visible = true;
        appearance.sphereStyle = defaultSphereStyle();
        appearance.polyStyle = defaultPolyStyle();
        appearance.ellipsoidStyle = defaultEllipsoidStyle();
        appearance.color = ColorRec(1.0, 0.0, 0.0, 1.0);
        appearance.radius = 1.0;
        appearance.plotRadius = 1.0;
        made.descriptor = std::make_shared<TQAtomAppearance>(appearance);
        // Set after the descriptor's record has been made from the same local value, so the plain
        // descriptor keeps an all-zero material and only the atom's record gets this one.
        appearance.reflectivity = TQAtomAppearance::kNewAtomReflectivity;
        made.atom = std::make_shared<TQAtomAppearance>(appearance);
        made.generation = generation;
    }
    // The record returned is shared by the descriptors this thread makes, so a caller must not
    // write into it.
    return forAtom ? made.atom : made.descriptor;
}

void TQAtomDescriptor::applyDefaults()
{
    loadDefaultsOnce();
    setOccupants(nullptr);
    setLabel(QString());
    setFracCoordinates(VectorRec());
    // A new object takes the shared record as it is; otherwise only the
    // descriptor's values change, and an atom's own keep what they hold.
    const std::shared_ptr<TQAtomAppearance> defaults = newAppearance(false);
    if (!m_appearance.load()) {
        m_appearance.store(defaults);
        return;
    }
    // Reached when the object already has a record. Its selection, material and saved stereo
    // colour are left out of the copy and survive the reset.
    copyShownValues(*defaults);
}

void TQAtomDescriptor::setLabel_occupants(const QString &label, TQOccupantListRef occupants)
{
    m_naming.updateSharing(
        [&label, &occupants](const TQAtomNaming &recent, const TQAtomNaming &current) {
            // The site is compared with the current record's because this call changes only label
            // and occupants. Without that test, a record naming another site would pass as a
            // match.
            return TQAtomNaming::same(recent.label, label) && TQAtomNaming::same(recent.occupants, occupants) &&
                   TQAtomNaming::same(recent.site, current.site);
        },
        [&label, &occupants](TQAtomNaming &naming) {
            naming.label = label;
            naming.occupants = occupants;
        });
}

void TQAtomDescriptor::initWithElement(const QString &symbol)
{
    initWithElement_occupancy(symbol, 1.0);
}

void TQAtomDescriptor::initWithElement_occupancy(const QString &symbol, double occupancy)
{
    // The defaults come first because they clear the occupants and set a red colour and radius 1,
    // which an element unknown to the table then keeps. The occupant must be in place before the
    // colour step, whose anion test reads it.
    applyDefaults();
    setOccupants(std::make_shared<TQOccupantList>(
        TQOccupantList{TQSiteOccupant::createWithSymbol_occupancy(symbol, occupancy)}));
    resetColorAndRadiusForElement(symbol);
}

void TQAtomDescriptor::initWithAtomDescriptor(const TQAtomDescriptor *descriptor)
{
    copyAtomDescriptor(descriptor);
}

void TQAtomDescriptor::copyAtomDescriptor(const TQAtomDescriptor *descriptor)
{
    // Copying from nothing gives the zero state, not the class-wide defaults: no occupants, null
    // label, not visible, styles and radii 0.
    if (descriptor == nullptr) {
        setOccupants(nullptr);
        setLabel(QString());
        setFracCoordinates(VectorRec());
        copyShownValues(TQAtomAppearance());
        return;
    }
    if (const TQOccupantListRef source = descriptor->occupants()) {
        auto list = std::make_shared<TQOccupantList>();
        list->reserve(source->size());
        // Copies each occupant instead of sharing it, because resetOccupancy, equalizeOccupancy
        // and zeroOccupancy change occupants in place and would otherwise reach the source as
        // well. A missing list stays missing and an empty one stays empty.
        for (const std::shared_ptr<TQSiteOccupant> &occupant : *source)
            list->push_back(occupant->copyWithZone());
        setOccupants(std::move(list));
    } else {
        setOccupants(nullptr);
    }
    setLabel(descriptor->label());
    setFracCoordinates(descriptor->fracCoordinates());
    copyShownValues(descriptor->appearance());
}

// Writes the nine display values in one update. The saved stereo colour, material and selection
// are deliberately not among them, so a receiver that is an atom keeps its own.
void TQAtomDescriptor::copyShownValues(const TQAtomAppearance &source)
{
    m_appearance.update([&source](TQAtomAppearance &values) {
        values.visible = source.visible;
        values.showLabel = source.showLabel;
        values.sphereStyle = source.sphereStyle;
        values.polyStyle = source.polyStyle;
        values.ellipsoidStyle = source.ellipsoidStyle;
        values.plotEllipsoidAsSphere = source.plotEllipsoidAsSphere;
        values.color = source.color;
        values.radius = source.radius;
        values.plotRadius = source.plotRadius;
    });
}

bool TQAtomDescriptor::initWithAtomDescriptorA_atomDescriptorB_fractionA(const TQAtomDescriptor *a,
                                                                        const TQAtomDescriptor *b, double fractionA)
{
    // A missing end point leaves the receiver untouched and answers false.
    if (a == nullptr || b == nullptr)
        return false;
    // Everything except the position comes from a alone; b contributes only its coordinates.
    initWithAtomDescriptor(a);
    const VectorRec pa = a->fracCoordinates();
    const VectorRec pb = b->fracCoordinates();
    // fractionA is the weight of a. With 0.25, x = 0.0 in a and x = 0.8 in b give 0.25 * 0.0 +
    // 0.75 * 0.8 = 0.6. The weight is not clamped, so a value outside 0..1 gives a point beyond
    // the two ends.
    VectorRec between;
    for (int i = 0; i < 3; ++i)
        between.xyz[i] = fractionA * pa.xyz[i] + (1.0 - fractionA) * pb.xyz[i];
    setFracCoordinates(between);
    return true;
}

bool TQAtomDescriptor::initWithArrayOfAtomDescriptors(const std::vector<std::shared_ptr<TQAtomDescriptor>> &descriptors)
{
    if (descriptors.empty() || !descriptors.front())
        return false;
    const std::shared_ptr<TQAtomDescriptor> &first = descriptors.front();
    // Flags, styles, colour and radii of the merged descriptor are those of the first one. Its
    // position, label and occupants are replaced below.
    initWithAtomDescriptor(first.get());

    VectorRec sum;
    QString label;
    // Summed occupancy per symbol, in the order the symbols are first met.
    std::vector<std::pair<QString, double>> amounts;
    for (const std::shared_ptr<TQAtomDescriptor> &descriptor : descriptors) {
        if (!descriptor)
            continue;
        sum = vectorAdd(sum, descriptor->fracCoordinates());
        if (descriptor != first)
            label += QLatin1Char('+');
        if (!descriptor->label().isNull())
            label += descriptor->label();
        // Amounts are added by symbol, so an element present in several descriptors ends up as a
        // single occupant.
        for (const std::shared_ptr<TQSiteOccupant> &occupant : occupantsOf(*descriptor)) {
            const QString symbol = occupant->symbol();
            auto entry = std::find_if(amounts.begin(), amounts.end(),
                                      [&symbol](const auto &item) { return item.first == symbol; });
            if (entry == amounts.end())
                amounts.emplace_back(symbol, occupant->occupancy());
            else
                entry->second += occupant->occupancy();
        }
    }

    setFracCoordinates(vectorScale(sum, 1.0 / double(descriptors.size())));
    // Joined labels of up to 8 characters are kept whole: "Na1" and "Cl1" give "Na1+Cl1", 7
    // characters. Adding "O2" makes 10 characters, and the label becomes "Na1...".
    if (label.size() > 8)
        label = first->label() + QStringLiteral("...");
    setLabel(label);

    double total = 0.0;
    for (const auto &item : amounts)
        total += item.second;
    auto merged = std::make_shared<TQOccupantList>();
    // Scales the amounts to shares that add up to 1: sums of 1.0 and 0.5 become about 0.667 and
    // 0.333. When the total is not positive the shares are 0, which avoids dividing by zero.
    for (const auto &item : amounts)
        merged->push_back(TQSiteOccupant::createWithSymbol_occupancy(item.first, total > 0.0 ? item.second / total : 0.0));
    setOccupants(std::move(merged));
    return true;
}

std::shared_ptr<TQAtomDescriptor> TQAtomDescriptor::create()
{
    auto descriptor = std::make_shared<TQAtomDescriptor>();
    descriptor->init();
    return descriptor;
}

std::shared_ptr<TQAtomDescriptor> TQAtomDescriptor::createWithElement(const QString &symbol)
{
    auto descriptor = std::make_shared<TQAtomDescriptor>();
    descriptor->initWithElement(symbol);
    return descriptor;
}

std::shared_ptr<TQAtomDescriptor> TQAtomDescriptor::createWithElement_occupancy(const QString &symbol,
                                                                               double occupancy)
{
    auto descriptor = std::make_shared<TQAtomDescriptor>();
    descriptor->initWithElement_occupancy(symbol, occupancy);
    return descriptor;
}

// Gives a plain descriptor with occupants of its own. TQAtom overrides this to copy its further
// values.
std::shared_ptr<TQAtomDescriptor> TQAtomDescriptor::copyWithZone() const
{
    auto descriptor = std::make_shared<TQAtomDescriptor>();
    descriptor->initWithAtomDescriptor(this);
    return descriptor;
}

// ---- Colour and radii from the element table ----------------------------------

void TQAtomDescriptor::resetColorAndRadius()
{
    const TQOccupantList list = occupantsOf(*this);
    // Takes the first occupant in the list, which need not be the one with the largest occupancy.
    // Without occupants, colour and radii stay as they are.
    if (!list.empty())
        resetColorAndRadiusForElement(list.front()->symbol());
}

void TQAtomDescriptor::resetColorAndRadiusForElement(const QString &symbol)
{
    double radius = 1.0;
    const QColor color = TQElementLookup::colorForElement_radius(symbol, &radius);
    // An element without a valid colour in the table leaves colour and both radii unchanged.
    if (color.isValid()) {
        setColor(colorRecFromColor(color));
        setRadius(radius);
        setPlotRadius(radius);
    }
    // Judged by the descriptor's own principal element, not by the argument.
    if (isAnion())
        setPolyStyle(defaultAnionPolyStyle());
}

double TQAtomDescriptor::vanDerWaalsRadius() const
{
    const TQOccupantList list = occupantsOf(*this);
    if (list.empty())
        return 1.0;
    return TQElementLookup::vanDerWaalsRadiusForElement(list.front()->symbol());
}

// ---- Occupants ------------------------------------------------------------------

QString TQAtomDescriptor::principalElementSymbol() const
{
    // Principal here means first in the list, while principalOccupant looks for the largest
    // occupancy. The two can differ until sortOccupants has put the list in order.
    const TQOccupantList list = occupantsOf(*this);
    return list.empty() ? QString() : list.front()->symbol();
}

std::shared_ptr<TQSiteOccupant> TQAtomDescriptor::principalOccupant() const
{
    std::shared_ptr<TQSiteOccupant> principal;
    for (const std::shared_ptr<TQSiteOccupant> &occupant : occupantsOf(*this)) {
        // The strict comparison lets the earlier of two equal occupants win. The result is the
        // descriptor's own occupant, not a copy, and is null when there are none.
        if (!principal || occupant->occupancy() > principal->occupancy())
            principal = occupant;
    }
    return principal;
}

bool TQAtomDescriptor::hasPrincipalElementSymbol(const QString &symbol) const
{
    const TQOccupantList list = occupantsOf(*this);
    return !list.empty() && list.front()->symbol() == symbol;
}

bool TQAtomDescriptor::isAnion() const
{
    // The symbol comes from a virtual method, so an atom is judged by the element it reports,
    // which may be its site's. A null symbol is not an anion.
    const QString symbol = principalElementSymbol();
    return !symbol.isNull() && TQElementsController::isAnionWithSymbol(symbol);
}

bool TQAtomDescriptor::isCation() const
{
    // Plain negation: a descriptor without occupants also answers true.
    return !isAnion();
}

bool TQAtomDescriptor::hasSameOccupancyAsAtom(const TQAtomDescriptor *other) const
{
    if (other == nullptr)
        return false;
    const TQOccupantListRef mine = occupants();
    const TQOccupantListRef theirs = other->occupants();
    // A missing list equals nothing, not even another missing list, while two empty lists count as
    // the same.
    if (!mine || !theirs || mine->size() != theirs->size())
        return false;
    // Looks for a match anywhere in the other list, so the order of the occupants does not matter.
    return std::all_of(mine->begin(), mine->end(), [&theirs](const std::shared_ptr<TQSiteOccupant> &occupant) {
        return std::any_of(theirs->begin(), theirs->end(), [&occupant](const std::shared_ptr<TQSiteOccupant> &other) {
            return occupant->isEqualToOccupant(other.get());
        });
    });
}

double TQAtomDescriptor::totalOccupancy() const
{
    double total = 0.0;
    for (const std::shared_ptr<TQSiteOccupant> &occupant : occupantsOf(*this))
        total += occupant->occupancy();
    return total;
}

bool TQAtomDescriptor::hasMultipleOccupants() const
{
    return occupantsOf(*this).size() > 1;
}

void TQAtomDescriptor::sortOccupants()
{
    if (const TQOccupantListRef list = occupants()) {
        // Sorts the held list itself, so whoever shares that list sees the new order too. Equal
        // occupants keep their order, and the first one afterwards decides principalElementSymbol,
        // colour and radii.
        std::stable_sort(list->begin(), list->end(), [](const auto &a, const auto &b) {
            return a->compareByOccupancyDescending(b.get()) < 0;
        });
    }
}

void TQAtomDescriptor::resetOccupancy()
{
    const TQOccupantList list = occupantsOf(*this);
    // Taken before the loop, since each setOccupancy call would change the sum. Only totals above
    // 1 are scaled: 0.8 and 0.8 become 0.5 each, while 0.3 and 0.4 stay, leaving the site partly
    // empty.
    const double total = totalOccupancy();
    if (list.empty() || total <= 1.0)
        return;
    for (const std::shared_ptr<TQSiteOccupant> &occupant : list)
        occupant->setOccupancy(occupant->occupancy() / total);
}

void TQAtomDescriptor::equalizeOccupancy()
{
    const TQOccupantList list = occupantsOf(*this);
    if (list.empty())
        return;
    // Spreads the present total evenly but fills the site to 1 at most: 0.6 and 0.2 become 0.4
    // each, 1.2 and 0.6 become 0.5 each.
    const double share = std::min(totalOccupancy(), 1.0) / double(list.size());
    for (const std::shared_ptr<TQSiteOccupant> &occupant : list)
        occupant->setOccupancy(share);
}

void TQAtomDescriptor::zeroOccupancy()
{
    for (const std::shared_ptr<TQSiteOccupant> &occupant : occupantsOf(*this))
        occupant->setOccupancy(0.0);
}

void TQAtomDescriptor::setElementSymbol(const QString &symbol)
{
    // Installs a new list, so a list shared with other holders is left alone. Colour, radii and
    // styles do not follow the new element; resetColorAndRadius does that.
    setOccupants(std::make_shared<TQOccupantList>(TQOccupantList{TQSiteOccupant::createWithSymbol_occupancy(symbol, 1.0)}));
}

double TQAtomDescriptor::mass() const
{
    double mass = 0.0;
    // Weighted by occupancy without dividing by the total, so a partly filled site weighs
    // correspondingly less.
    for (const std::shared_ptr<TQSiteOccupant> &occupant : occupantsOf(*this))
        mass += occupant->occupancy() * TQElementsController::massForElementSymbol(occupant->symbol());
    return mass;
}

// ---- Texts ------------------------------------------------------------------------

QString TQAtomDescriptor::occupancyString() const
{
    return occupancyStringForMaxOccupants_maxDecimalPlaces(-1, 5);
}

QString TQAtomDescriptor::occupancyStringForMaxOccupants_maxDecimalPlaces(qint64 maxOccupants,
                                                                         qint64 maxDecimalPlaces) const
{
    // A negative maximum writes every occupant (the plain occupancy text).
    const TQOccupantList list = occupantsOf(*this);
    // The number of places is held within 0..20 before it goes into the printf-style format.
    const QByteArray format = "%." + QByteArray::number(std::clamp<qint64>(maxDecimalPlaces, 0, 20)) + "f";
    const size_t count = maxOccupants < 0 ? list.size() : std::min<size_t>(size_t(maxOccupants), list.size());
    QStringList items;
    for (size_t index = 0; index < count; ++index)
        items.append(list[index]->symbol() + formatTrimmedNumber(format.constData(), list[index]->occupancy()));
    QString text = items.join(QLatin1Char(' '));
    // The ellipsis marks occupants left out. With a maximum of 0 and at least one occupant, it is
    // the whole text.
    if (list.size() > count)
        text += QStringLiteral(" \u2026");
    return text;
}

QString TQAtomDescriptor::symbolOrOccupancyString() const
{
    const TQOccupantList list = occupantsOf(*this);
    // A single occupant at 0.995 shows as its bare symbol; at 0.99 or below the occupancy is
    // written out.
    if (list.size() == 1 && list.front()->occupancy() > 0.99)
        return list.front()->symbol();
    return occupancyString();
}

QByteArray TQAtomDescriptor::occupancyChars() const
{
    QByteArray text;
    for (const std::shared_ptr<TQSiteOccupant> &occupant : occupantsOf(*this)) {
        if (!text.isEmpty())
            text += ' ';
        text += occupant->symbol().toUtf8();
        // Two decimals are always written, as in "Fe0.50 Mg0.50". Since compareByOccupancy uses
        // this text, occupancies that round to the same two decimals compare as equal.
        text += QByteArray::number(occupant->occupancy(), 'f', 2);
    }
    // Occupant lists this long do not occur; the text is cut rather than grown.
    if (text.size() > kOccupancyCharsCapacity)
        text.truncate(kOccupancyCharsCapacity);
    return text;
}

QString TQAtomDescriptor::labelWithoutSpaces() const
{
    QString text = label();
    return text.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString TQAtomDescriptor::adjustedLabel() const
{
    return stringForSortingLabel(label());
}

QString TQAtomDescriptor::labelForAtomOrSite() const
{
    return label();
}

QString TQAtomDescriptor::labelForAtomOrSiteWithoutSpaces() const
{
    return labelWithoutSpaces();
}

// Builds a key that sorts numbered labels by number, by filling the gap before the trailing digits
// with '#'. "C2" becomes C, 77 marks and 2; "C10" becomes C, 76 marks and 10. They first differ
// where one has '#' and the other '1', and '#' has the lower code, so C2 comes before C10.
QString TQAtomDescriptor::stringForSortingLabel(const QString &label)
{
    const QByteArray bytes = label.toUtf8();
    const qsizetype length = bytes.size();
    if (length >= kSortKeyLength) {
        // Cut on a character boundary so the key stays valid text.
        qsizetype cut = kSortKeyLength;
        while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        return QString::fromUtf8(bytes.left(cut));
    }
    // Counts only the digits at the very end; digits followed by a letter, as in "C2A", stay in
    // the front part.
    qsizetype digits = 0;
    while (digits < length && bytes.at(length - 1 - digits) >= '0' && bytes.at(length - 1 - digits) <= '9')
        ++digits;
    const QByteArray key = bytes.left(length - digits) + QByteArray(kSortKeyLength - length, '#') + bytes.right(digits);
    return QString::fromUtf8(key);
}

// ---- Comparisons --------------------------------------------------------------------

int TQAtomDescriptor::compareByValue(const TQAtomDescriptor *other) const
{
    // Orders by address, which says nothing about content and can change from run to run.
    // std::less gives a consistent order even for pointers to unrelated objects, which the
    // built-in operator does not promise.
    const std::less<const TQAtomDescriptor *> before;
    if (before(this, other))
        return -1;
    if (before(other, this))
        return 1;
    return 0;
}

int TQAtomDescriptor::compareByLabel(const TQAtomDescriptor *other) const
{
    // A missing other descriptor puts the receiver last; the label, element and occupancy
    // comparisons follow the same rule.
    if (other == nullptr)
        return 1;
    return comparePlainly(label(), other->label());
}

namespace {

// Labels of one length compare plainly; otherwise their natural-order keys do.
int compareLabelsNaturally(const QString &mine, const QString &theirs)
{
    // With equal lengths and the same front part, the digits already line up, so no keys need to
    // be built.
    if (mine.size() == theirs.size())
        return comparePlainly(mine, theirs);
    return comparePlainly(TQAtomDescriptor::stringForSortingLabel(mine),
                          TQAtomDescriptor::stringForSortingLabel(theirs));
}

} // namespace

int TQAtomDescriptor::compareByAdjustedLabel(const TQAtomDescriptor *other) const
{
    if (other == nullptr)
        return 1;
    return compareLabelsNaturally(label(), other->label());
}

int TQAtomDescriptor::compareByAdjustedAtomOrSiteLabel(const TQAtomDescriptor *other) const
{
    if (other == nullptr)
        return 1;
    // Asks the virtual label method on both sides, so an atom without a label of its own sorts by
    // its site's label.
    return compareLabelsNaturally(labelForAtomOrSite(), other->labelForAtomOrSite());
}

int TQAtomDescriptor::compareByPrincipalElementSymbol(const TQAtomDescriptor *other) const
{
    if (other == nullptr)
        return 1;
    return comparePlainly(principalElementSymbol(), other->principalElementSymbol());
}

int TQAtomDescriptor::compareByOccupancy(const TQAtomDescriptor *other) const
{
    if (other == nullptr)
        return 1;
    // Compares the UTF-8 text byte by byte: first by the first occupant's symbol, then by its
    // occupancy digits, then by the occupants after it.
    return sign(std::strcmp(occupancyChars().constData(), other->occupancyChars().constData()));
}

// ---- Coordinates and colour -----------------------------------------------------------

double TQAtomDescriptor::xFracCoordinate() const
{
    return fracCoordinates().x;
}

double TQAtomDescriptor::yFracCoordinate() const
{
    return fracCoordinates().y;
}

double TQAtomDescriptor::zFracCoordinate() const
{
    return fracCoordinates().z;
}

void TQAtomDescriptor::setXFracCoordinate(double x)
{
    // Reads the whole vector, changes one part and stores it whole. The read and the store are
    // separate steps, so coordinate setters for one descriptor should not run at the same time.
    VectorRec coordinates = fracCoordinates();
    coordinates.x = x;
    setFracCoordinates(coordinates);
}

void TQAtomDescriptor::setYFracCoordinate(double y)
{
    VectorRec coordinates = fracCoordinates();
    coordinates.y = y;
    setFracCoordinates(coordinates);
}

void TQAtomDescriptor::setZFracCoordinate(double z)
{
    VectorRec coordinates = fracCoordinates();
    coordinates.z = z;
    setFracCoordinates(coordinates);
}

void TQAtomDescriptor::moveIntoCell()
{
    setFracCoordinates(wrapVectorIntoCell(fracCoordinates()));
}

bool TQAtomDescriptor::isInZerothCell() const
{
    const VectorRec p = fracCoordinates();
    // The upper bound is excluded, so a point at 1.0 belongs to the next cell. One coordinate out
    // of range, or not a number, is enough to answer false.
    return std::all_of(std::begin(p.xyz), std::end(p.xyz), [](double c) { return c >= 0.0 && c < 1.0; });
}

QColor TQAtomDescriptor::colorObject() const
{
    return colorFromColorRec(color());
}

void TQAtomDescriptor::setColorObject(const QColor &color)
{
    setColor(colorRecFromColor(color));
}

QVariantMap TQAtomDescriptor::dictionary() const
{
    // Leaves out the anion style because no descriptor holds one: it is a class-wide value that
    // gets copied into polyStyle when an element is set.
    return {{sphereStyleKey, sphereStyle()}, {polyStyleKey, polyStyle()}, {ellipsoidStyleKey, ellipsoidStyle()}};
}

// ---- Red/blue stereo ----------------------------------------------------------------------

void TQAtomDescriptor::optimizeForRedBlueStereo(bool greyscale)
{
    // The number tells the kinds of change apart: 0 and 1 for the two stereo remaps here, 2 for
    // the restore. A further kind of change needs a number of its own.
    m_appearance.updateAlike(greyscale ? 1 : 0, [greyscale](TQAtomAppearance &values) {
        // The colour must be saved before it is remapped in place. Each call needs a restore
        // before the next one, or the remapped colour would be saved as the real one.
        values.saveColorRec = values.color;
        stereoColorFromColor(values.color.components, greyscale);
    });
}

void TQAtomDescriptor::restoreFromRedBlueStereo()
{
    // Relies on an earlier optimizeForRedBlueStereo call: without one, the saved colour of a new
    // record is all zero and would replace the real colour.
    m_appearance.updateAlike(2, [](TQAtomAppearance &values) { values.color = values.saveColorRec; });
}

// ---- Archive ----------------------------------------------------------------------------------

void TQAtomDescriptor::encodeWithCoder(TQKeyedArchiver &coder) const
{
    if (const TQOccupantListRef list = occupants())
        coder.encodeObjectArray(*list, QStringLiteral("occupants"));
    const QString text = label();
    // A null label is left out while an empty one is written, so the two stay distinct in the
    // archive. The saved stereo colour is not archived, and the colour written is the current one,
    // remapped if a stereo frame is in progress.
    if (!text.isNull())
        coder.encodeString(text, QStringLiteral("label"));
    encodeVectorRec(coder, QStringLiteral("fracCoordinates"), fracCoordinates());
    coder.encodeBool(visible(), QStringLiteral("visible"));
    coder.encodeBool(showLabel(), QStringLiteral("showLabel"));
    coder.encodeInt32(sphereStyle(), QStringLiteral("sphereStyle"));
    coder.encodeInt32(polyStyle(), QStringLiteral("polyStyle"));
    coder.encodeInt32(ellipsoidStyle(), QStringLiteral("ellipsoidStyle"));
    coder.encodeBool(plotEllipsoidAsSphere(), QStringLiteral("plotEllipsoidAsSphere"));
    encodeColorRec(coder, QStringLiteral("color"), color());
    coder.encodeDouble(radius(), QStringLiteral("radius"));
    coder.encodeDouble(plotRadius(), QStringLiteral("plotRadius"));
}

void TQAtomDescriptor::initWithCoder(TQKeyedUnarchiver &coder)
{
    // Occupants and label are replaced only when the archive has them; otherwise the receiver
    // keeps what it holds. The class-wide defaults are not applied here, and the key names must
    // match those in encodeWithCoder.
    if (coder.containsValueForKey(QStringLiteral("occupants")))
        setOccupants(std::make_shared<TQOccupantList>(
            coder.decodeArrayOfObjectsOfClass<TQSiteOccupant>(QStringLiteral("occupants"))));
    if (coder.containsValueForKey(QStringLiteral("label")))
        setLabel(coder.decodeStringForKey(QStringLiteral("label")));
    setFracCoordinates(decodeVectorRec(coder, QStringLiteral("fracCoordinates")));
    setVisible(coder.decodeBoolForKey(QStringLiteral("visible")));
    setShowLabel(coder.decodeBoolForKey(QStringLiteral("showLabel")));
    setSphereStyle(coder.decodeInt32ForKey(QStringLiteral("sphereStyle")));
    setPolyStyle(coder.decodeInt32ForKey(QStringLiteral("polyStyle")));
    setEllipsoidStyle(coder.decodeInt32ForKey(QStringLiteral("ellipsoidStyle")));
    setPlotEllipsoidAsSphere(coder.decodeBoolForKey(QStringLiteral("plotEllipsoidAsSphere")));
    setColor(decodeColorRec(coder, QStringLiteral("color")));
    setRadius(coder.decodeDoubleForKey(QStringLiteral("radius")));
    setPlotRadius(coder.decodeDoubleForKey(QStringLiteral("plotRadius")));
}
