/*
 * Creates, copies, archives and describes bonds, and keeps the class-wide settings that new bonds
 * start from. loadDefaults copies the user defaults into one process-wide set of values and raises
 * a generation count; init then takes a per-thread record built from that set, while a copied bond
 * normally shares its source's record. Everything except the two atoms lives in that record, which
 * other bonds may hold as well. The stereo methods work as a pair on it: the real colours are put
 * aside first and brought back afterwards.
 */
#include "model/TQBond.h"

#include "foundation/RecordCoding.h"
#include "foundation/RecordConversions.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "foundation/VectorMath.h"
#include "model/TQBondSpecification.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQUserDefaults.h"
#include "foundation/StereoColorRemap.h"

#include <atomic>
#include <cstring>
#include <mutex>

// These strings name stored settings, and TQBondSpecification::loadDefaults reads the style and
// colours under the same keys. Renaming one would cut both classes off from values already saved.
const QString TQBond::bondStyleKey = QStringLiteral("BondStyle");
const QString TQBond::bondColor1Key = QStringLiteral("BondColor1");
const QString TQBond::bondColor2Key = QStringLiteral("BondColor2");
const QString TQBond::bondReflectivityKey = QStringLiteral("BondReflectivity");
const QString TQBond::bondRadiusKey = QStringLiteral("BondRadius");

namespace {

const QString kBondShowLabelKey = QStringLiteral("BondShowLabel");
// Registered with the structure's factory defaults.

struct BondDefaults {
    std::atomic<int32_t> style{0};
    TQAtomicProperty<ColorRec> color1;
    TQAtomicProperty<ColorRec> color2;
    TQAtomicProperty<ReflectivityRec> reflectivity;
    std::atomic<bool> showLabel{false};
    std::atomic<double> radius{0.0};
    // Lets loadDefaultsOnce see that an explicit load has already taken place.
    std::atomic<bool> loaded{false};
    // Counts the loads, so each thread's record of the values is remade
    // after a load.
    std::atomic<int> generation{0};
};

BondDefaults &bondDefaults()
{
    // Built on first use, which C++ guarantees happens once even with several threads, so it does
    // not depend on the order of static initialisation across files.
    static BondDefaults defaults;
    return defaults;
}

// A colour stored in the defaults as an archived colour object; anything
// else, or nothing, reads as opaque black.
ColorRec archivedBondColorForKey(const TQUserDefaults &defaults, const QString &key)
{
    return TQCalibratedRGBColor::colorRecFromArchivedData(defaults.dataForKey(key)).value_or(ColorRec(0, 0, 0, 1));
}

QString labelOrUndefined(const std::shared_ptr<TQAtom> &atom)
{
    return atom ? atom->labelForAtomOrSite() : QStringLiteral("(undefined)");
}

} // namespace

// ---- Class-wide defaults ------------------------------------------------------

QVariantMap TQBond::factoryDefaults()
{
    QVariantMap defaults{{bondStyleKey, 1}, {kBondShowLabelKey, false}, {bondRadiusKey, 0.2}};
    // loadDefaults reads colours back as archived data, so they must enter the dictionary through
    // this helper and not as plain QColor values.
    setColorRecInDictionary(defaults, bondColor1Key, ColorRec(0.5, 0.5, 0.5, 1.0));
    setColorRecInDictionary(defaults, bondColor2Key, ColorRec(1.0, 0.2, 0.2, 1.0));
    return defaults;
}

// May be called again after the settings change. Existing bonds keep the values they hold; only
// bonds initialised afterwards start from the new ones.
void TQBond::loadDefaults()
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    BondDefaults &values = bondDefaults();
    values.style.store(int32_t(defaults.integerForKey(bondStyleKey)));
    values.color1.store(archivedBondColorForKey(defaults, bondColor1Key));
    values.color2.store(archivedBondColorForKey(defaults, bondColor2Key));
    values.reflectivity.store(reflectivityRecFromDictionary(defaults, bondReflectivityKey));
    values.showLabel.store(defaults.boolForKey(kBondShowLabelKey));
    values.radius.store(defaults.doubleForKey(bondRadiusKey));
    values.loaded.store(true);
    // Raised last, once every value is stored. A thread that built its record halfway through the
    // load then finds its generation out of date and builds it again.
    values.generation.fetch_add(1);
}

void TQBond::loadDefaultsOnce()
{
    // The document reader makes bonds on several threads at once; start-up
    // normally has loaded the values already.
    static std::once_flag once;
    std::call_once(once, [] {
        // Skips the read when an explicit loadDefaults came first. call_once also makes other
        // threads wait for the first one, so none of them builds a record from values still at
        // zero.
        if (!bondDefaults().loaded.load())
            loadDefaults();
    });
}

// ---- Creation and copying -----------------------------------------------------

namespace {

// The values of a new bond, in a record each thread makes once per load of
// the class-wide values: bonds made on many threads at once share their own
// thread's record rather than contend for one.
std::shared_ptr<TQBondAppearance> newBondAppearance()
{
    thread_local std::shared_ptr<TQBondAppearance> made;
    // The count starts at 0 and rises, so -1 marks a record not yet made.
    thread_local int madeGeneration = -1;
    const BondDefaults &values = bondDefaults();
    // Read before the values. If a load ends while they are being copied, this number is already
    // behind and the next call rebuilds the record; read afterwards, it could pass off a mixture
    // of old and new values as current.
    const int generation = values.generation.load();
    if (!made || madeGeneration != generation) {
        // The rule, the selected flag and the saved stereo colours keep their empty defaults, as
        // they have no class-wide value.
        TQBondAppearance appearance;
        appearance.style = values.style.load();
        appearance.color1 = values.color1.load();
        appearance.color2 = values.color2.load();
        appearance.reflectivity = values.reflectivity.load();
        appearance.showLabel = values.showLabel.load();
        appearance.radius = values.radius.load();
        appearance.isPrimaryBond = true;
        made = std::make_shared<TQBondAppearance>(appearance);
        madeGeneration = generation;
    }
    return made;
}

bool bondHasSavedColours(const TQBondAppearance &appearance)
{
    // Compares bytes with a fresh record, whose saved colours are zero. Saved opaque black
    // therefore still counts as saved, because its alpha is 1.
    const TQBondAppearance none;
    return std::memcmp(&appearance.saveColor1, &none.saveColor1, sizeof none.saveColor1) != 0 ||
           std::memcmp(&appearance.saveColor2, &none.saveColor2, sizeof none.saveColor2) != 0;
}

} // namespace

void TQBond::init()
{
    loadDefaultsOnce();
    setAtom1(nullptr);
    setAtom2(nullptr);
    // Replaces the whole record in one store, which also drops any earlier rule, selection and
    // saved colours.
    m_appearance.store(newBondAppearance());
}

void TQBond::initWithBond(const TQBond *bond)
{
    // A null source gives the root state and not the class-wide values: style 0 and radius 0,
    // where init under the factory settings would give style 1 and radius 0.2.
    if (bond == nullptr) {
        *this = TQBond();
        return;
    }
    setAtom1(bond->atom1());
    setAtom2(bond->atom2());
    // The same record, unless it holds stereo colours, which are not copied.
    TQSharedRecordProperty<TQBondAppearance>::Ref shared = bond->m_appearance.load();
    // Restoring the colours leaves the saved pair in place, so a bond once drawn in stereo still
    // takes this branch later.
    if (shared && bondHasSavedColours(*shared)) {
        // Edits a copy, because other bonds may hold the loaded record and would otherwise lose
        // their saved colours too.
        TQBondAppearance values = *shared;
        values.saveColor1 = ColorRec();
        values.saveColor2 = ColorRec();
        m_appearance.setValue(values);
        return;
    }
    // The record carries every flag, so a copy of a selected bond is itself selected.
    m_appearance.store(std::move(shared));
}

// make_shared alone leaves a bond in the root state; init is what gives it the class-wide style,
// colours and radius.
std::shared_ptr<TQBond> TQBond::create()
{
    auto bond = std::make_shared<TQBond>();
    bond->init();
    return bond;
}

std::shared_ptr<TQBond> TQBond::createWithBond(const TQBond *bond)
{
    auto copy = std::make_shared<TQBond>();
    copy->initWithBond(bond);
    return copy;
}

std::shared_ptr<TQBond> TQBond::copyWithZone() const
{
    return createWithBond(this);
}

// ---- Red/blue stereo ------------------------------------------------------------

void TQBond::optimizeForRedBlueStereo(bool greyscale)
{
    // The first argument is different for each edit: 0 for colour, 1 for greyscale, and 2 for the
    // restore below.
    m_appearance.updateAlike(greyscale ? 1 : 0, [greyscale](TQBondAppearance &values) {
        // The colours are saved before they are converted. A restore has to come between two
        // calls, since a second call would save the converted colours over the real ones.
        values.saveColor1 = values.color1;
        values.saveColor2 = values.color2;
        stereoColorFromColor(values.color1, greyscale);
        stereoColorFromColor(values.color2, greyscale);
    });
}

void TQBond::restoreFromRedBlueStereo()
{
    // Must follow optimizeForRedBlueStereo. On a bond never optimised the saved colours are zero,
    // and those would become its colours.
    m_appearance.updateAlike(2, [](TQBondAppearance &values) {
        values.color1 = values.saveColor1;
        values.color2 = values.saveColor2;
    });
}

std::shared_ptr<TQBondSpecification> TQBond::spec() const
{
    return m_appearance.read([](const TQBondAppearance &values) { return values.spec.lock(); });
}

void TQBond::setSpec(const std::shared_ptr<TQBondSpecification> &spec)
{
    m_appearance.set(&TQBondAppearance::spec, std::weak_ptr<TQBondSpecification>(spec));
}

// ---- Colour objects and text ------------------------------------------------------

QColor TQBond::color1Object() const
{
    return colorFromColorRec(color1());
}

QColor TQBond::color2Object() const
{
    return colorFromColorRec(color2());
}

void TQBond::setColor1Object(const QColor &color)
{
    setColor1(colorRecFromColor(color));
}

void TQBond::setColor2Object(const QColor &color)
{
    setColor2(colorRecFromColor(color));
}

QString TQBond::description() const
{
    // Each atom is locked once and held until the text is made, so its label and position come
    // from the same atom and it cannot be destroyed in between.
    const std::shared_ptr<TQAtom> first = atom1();
    const std::shared_ptr<TQAtom> second = atom2();
    const VectorRec a = orthoCoordinatesOf(first);
    const VectorRec b = orthoCoordinatesOf(second);
    // The buffers behind qUtf8Printable live only until this statement ends, so the labels are
    // converted inside the call.
    return QString::asprintf("\nBond from %s at {%.3f, %.3f, %.3f Å} to %s at {%.3f, %.3f, %.3f Å}. "
                             "Distance = %.4f Å; Bond style = %d; isPrimary = %d; selected = %d",
                             qUtf8Printable(labelOrUndefined(first)), a.x, a.y, a.z, qUtf8Printable(labelOrUndefined(second)), b.x, b.y,
                             b.z, vectorDistance(a, b), style(), int(isPrimaryBond()), int(selected()));
}

// ---- Archive ------------------------------------------------------------------------

TQCodingClassList TQBond::codingClasses()
{
    // Gathers the classes of the atoms and the rule as well as TQBond, since encodeWithCoder
    // refers to objects of all three.
    TQCodingClassList classes = TQAtom::codingClasses();
    const TQCodingClassList ruleClasses = TQBondSpecification::codingClasses();
    classes.insert(classes.end(), ruleClasses.begin(), ruleClasses.end());
    classes.push_back(TQCodingClass::of<TQBond>());
    return classes;
}

void TQBond::encodeWithCoder(TQKeyedArchiver &coder) const
{
    // The rule and atoms are encoded conditionally, in keeping with the weak links: the bond
    // refers to them but does not own them.
    coder.encodeConditionalObject(m_appearance.get(&TQBondAppearance::spec), QStringLiteral("spec"));
    coder.encodeConditionalObject(m_atom1.load(), QStringLiteral("atom1"));
    coder.encodeConditionalObject(m_atom2.load(), QStringLiteral("atom2"));
    coder.encodeInt32(style(), QStringLiteral("style"));
    // Colours are written as they stand and the saved pair is not, so a bond should be archived
    // only outside a stereo frame.
    encodeColorRec(coder, QStringLiteral("color1"), color1());
    encodeColorRec(coder, QStringLiteral("color2"), color2());
    encodeReflectivityRec(coder, QStringLiteral("reflectivity"), reflectivity());
    coder.encodeBool(showLabel(), QStringLiteral("showLabel"));
    coder.encodeBool(isPrimaryBond(), QStringLiteral("isPrimaryBond"));
    coder.encodeBool(selected(), QStringLiteral("selected"));
    coder.encodeDouble(radius(), QStringLiteral("radius"));
}

void TQBond::initWithCoder(TQKeyedUnarchiver &coder)
{
    // Every archived value is set here, under the same key strings as in encodeWithCoder, so init
    // need not run first. The saved stereo colours have no key and stay as they were.
    setSpec(coder.decodeObjectOfClass<TQBondSpecification>(QStringLiteral("spec")));
    setAtom1(coder.decodeObjectOfClass<TQAtom>(QStringLiteral("atom1")));
    setAtom2(coder.decodeObjectOfClass<TQAtom>(QStringLiteral("atom2")));
    setStyle(coder.decodeInt32ForKey(QStringLiteral("style")));
    setColor1(decodeColorRec(coder, QStringLiteral("color1")));
    setColor2(decodeColorRec(coder, QStringLiteral("color2")));
    setReflectivity(decodeReflectivityRec(coder, QStringLiteral("reflectivity")));
    setShowLabel(coder.decodeBoolForKey(QStringLiteral("showLabel")));
    setIsPrimaryBond(coder.decodeBoolForKey(QStringLiteral("isPrimaryBond")));
    setSelected(coder.decodeBoolForKey(QStringLiteral("selected")));
    setRadius(coder.decodeDoubleForKey(QStringLiteral("radius")));
}
