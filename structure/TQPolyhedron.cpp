/*
 * Creates polyhedra from a face list, a vertex set, another polyhedron or an archive, and keeps
 * the class-wide drawing defaults and the style table they use. The static create functions make a
 * default object and hand it to the matching init method. Settings pass from the user defaults
 * into one process-wide record, and applyDefaults copies them from there into each polyhedron's
 * appearance. The faces are the source for the edges and, outside decoding, for the vertices, so
 * new faces must be stored before those lists are rebuilt. Decoding reads the vertices from the
 * archive and rebuilds only the edges.
 */
#include "structure/TQPolyhedron.h"

#include "foundation/RecordCoding.h"
#include "model/TQAtomDescriptor.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQUserDefaults.h"

#include <QCborArray>

#include <array>
#include <atomic>
#include <mutex>

// The settings are looked up under these strings, so changing one cuts it off from values already
// stored. The key for the style itself belongs to TQAtomDescriptor.
const QString TQPolyhedron::polyFrameStyleKey = QStringLiteral("PolyFrameStyle");
const QString TQPolyhedron::polyFrameWidthKey = QStringLiteral("PolyFrameWidth");
const QString TQPolyhedron::polyReflectivityKey = QStringLiteral("PolyReflectivity");
const QString TQPolyhedron::polyTranslucencyKey = QStringLiteral("PolyTranslucency");

namespace {

// The values are atomic one by one, not as a set. The loaded flag tells a reader that a full round
// of stores has finished.
struct PolyhedronDefaults {
    std::atomic<bool> loaded{false};
    std::atomic<int32_t> style{0};
    std::atomic<int32_t> frameStyle{0};
    std::atomic<double> frameWidth{1.0};
    std::atomic<double> translucency{0.0};
    TQAtomicProperty<ReflectivityRec> reflectivity;
};

PolyhedronDefaults &polyhedronDefaults()
{
    // A local static is built on the first call, even when several threads arrive together, so no
    // other static initialiser can meet it unbuilt.
    static PolyhedronDefaults defaults;
    return defaults;
}

// Polyhedra are made on the document reader's worker threads: the first
// one to need the defaults reads them, the others wait for it.
void loadDefaultsOnce()
{
    // This acquire pairs with the release store at the end of loadDefaults: a thread that sees
    // true also sees the values stored before it. It also skips the reading when loadDefaults was
    // already called directly, which does not mark the once flag.
    if (polyhedronDefaults().loaded.load(std::memory_order_acquire))
        return;
    static std::once_flag once;
    std::call_once(once, &TQPolyhedron::loadDefaults);
}

// What a style number means for drawing. Zero can mark "not obsolete" because no style is replaced
// by style 0.
struct StyleEntry {
    const char *name;
    bool solid;
    bool translucent;
    bool ballOrStick;
    int32_t replacement; // 0: not obsolete
};

// The position in the array is the style number, so rows must not be moved or removed. Obsolete
// styles keep their rows with all flags false: isSolidStyle(3) is false although its replacement,
// 8, is solid. Validate a style before asking about it.
constexpr std::array<StyleEntry, 16> kStyles{{
    {"Poly Style: Undefined", false, false, false, 0},
    {"Poly Style: Blank", false, false, false, 0},
    {"Poly Style: Atom", false, false, true, 0},
    {"Poly Style: Blank", false, false, false, 8},
    {"Poly Style: Blank", false, false, false, 9},
    {"Poly Style: Blank", false, false, false, 10},
    {"Poly Style: Blank", false, false, false, 7},
    {"Poly Style: Atom with Stick Bonds", false, false, true, 0},
    {"Poly Style: Translucent", true, true, false, 0},
    {"Poly Style: Translucent with Atom", true, true, false, 0},
    {"Poly Style: Translucent with Atom & Bonds", true, true, false, 0},
    {"Poly Style: Blank", false, false, false, 12},
    {"Poly Style: Stick Bonds", false, false, false, 0},
    {"Poly Style: Plain Fill", true, false, false, 0},
    {"Poly Style: Pattern Shaded", true, false, false, 0},
    {"Poly Style: Rendered", true, false, false, 0},
}};

const StyleEntry *styleEntry(int32_t style)
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. Valid
    // numbers are 0 to 15; for 16 the null result makes the callers fall back to false, the blank
    // name or the unchanged number.
    if (style < 0 || style >= int32_t(kStyles.size()))
        return nullptr;
    return &kStyles[size_t(style)];
}

ColorRec colorOfHost(const std::shared_ptr<TQAtom> &host)
{
    return host ? host->color() : ColorRec();
}

} // namespace

// ---- Class-wide defaults ------------------------------------------------------

QVariantMap TQPolyhedron::factoryDefaults()
{
    // There is no entry for the material, so what applies without a stored one is left to
    // reflectivityRecFromDictionary.
    return {{TQAtomDescriptor::polyStyleKey, 15},
            {polyFrameStyleKey, 2},
            {polyFrameWidthKey, 1.0},
            {polyTranslucencyKey, 0.75}};
}

void TQPolyhedron::loadDefaults()
{
    const TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    PolyhedronDefaults &values = polyhedronDefaults();
    values.style.store(int32_t(defaults.integerForKey(TQAtomDescriptor::polyStyleKey)));
    values.frameStyle.store(int32_t(defaults.integerForKey(polyFrameStyleKey)));
    // Stored as single-precision numbers.
    values.frameWidth.store(double(float(defaults.doubleForKey(polyFrameWidthKey))));
    // Going through float gives the value at the precision it is stored with: 0.75 stays exact,
    // while 0.1 becomes about 0.10000000149.
    values.translucency.store(double(float(defaults.doubleForKey(polyTranslucencyKey))));
    values.reflectivity.store(reflectivityRecFromDictionary(defaults, polyReflectivityKey));
    // Must stay the last store. Set earlier, it would let another thread pass loadDefaultsOnce and
    // copy values not yet read.
    values.loaded.store(true, std::memory_order_release);
}

// The default getters do not trigger loading. Before loadDefaults has run they return the initial
// values of the record, such as style 0 and frame width 1.0.
int32_t TQPolyhedron::defaultStyle()
{
    return polyhedronDefaults().style.load();
}

int32_t TQPolyhedron::defaultFrameStyle()
{
    return polyhedronDefaults().frameStyle.load();
}

double TQPolyhedron::defaultFrameWidth()
{
    return polyhedronDefaults().frameWidth.load();
}

double TQPolyhedron::defaultTranslucency()
{
    return polyhedronDefaults().translucency.load();
}

ReflectivityRec TQPolyhedron::defaultReflectivity()
{
    return polyhedronDefaults().reflectivity.load();
}

// ---- Styles -------------------------------------------------------------------

int32_t TQPolyhedron::validatePolyStyle(int32_t style)
{
    const StyleEntry *entry = styleEntry(style);
    // One step is enough because no replacement is itself obsolete: 6 becomes 7, and 7 has
    // replacement 0. Numbers outside the table, such as 99, come back unchanged.
    return entry != nullptr && entry->replacement != 0 ? entry->replacement : style;
}

QString TQPolyhedron::descriptionForStyle(int32_t style)
{
    const StyleEntry *entry = styleEntry(style);
    // Obsolete and out-of-range numbers share the name of style 1, so a name cannot be turned back
    // into a style number.
    return QString::fromUtf8(entry != nullptr ? entry->name : "Poly Style: Blank");
}

bool TQPolyhedron::isSolidStyle(int32_t style)
{
    const StyleEntry *entry = styleEntry(style);
    return entry != nullptr && entry->solid;
}

bool TQPolyhedron::isTranslucentStyle(int32_t style)
{
    const StyleEntry *entry = styleEntry(style);
    return entry != nullptr && entry->translucent;
}

bool TQPolyhedron::isBallOrStickStyle(int32_t style)
{
    const StyleEntry *entry = styleEntry(style);
    return entry != nullptr && entry->ballOrStick;
}

void TQPolyhedron::validateStyle()
{
    // initWithCoder stores the archived style as it finds it, so an obsolete 11 stays 11 until
    // this call makes it 12.
    setStyle(validatePolyStyle(style()));
}

// ---- Creation and copying -------------------------------------------------------

void TQPolyhedron::takeColorOfHost(const std::shared_ptr<TQAtom> &host)
{
    setHostAtom(host);
    // The colour is taken once, here; recolouring the host later does not by itself change the
    // polyhedron.
    setColor(colorOfHost(host));
}

void TQPolyhedron::initWithHostAtom_faces(const std::shared_ptr<TQAtom> &host, TQFaceListRef faces)
{
    takeColorOfHost(host);
    setFaces(std::move(faces));
    // Works from the stored faces, so it has to follow setFaces.
    calculateVerticesAndEdges();
    applyDefaults();
}

void TQPolyhedron::initWithPolyhedron(const TQPolyhedron *polyhedron)
{
    // A null source resets everything this object held, and the class-wide defaults are not
    // applied afterwards.
    if (polyhedron == nullptr) {
        *this = TQPolyhedron();
        return;
    }
    // Copies the weak link itself, so the new polyhedron does not keep the host alive either.
    m_hostAtom.store(polyhedron->m_hostAtom.load());
    // Both polyhedra now share one face list. Re-pointing the copy is still possible without
    // touching the source, because updateAtomReferencesWithMapTable stores a new list instead of
    // editing the old one.
    setFaces(polyhedron->faces());
    // The stereo colour is not taken.
    PolyhedronAppearance values = polyhedron->appearance();
    // The whole record is copied and this one field put back, so a field added to
    // PolyhedronAppearance is carried over unless it is excluded here too.
    values.saveColorRec = appearance().saveColorRec;
    setAppearance(values);
    calculateVerticesAndEdges();
}

void TQPolyhedron::applyDefaults()
{
    // Has to come before the getters below, which do not load anything themselves.
    loadDefaultsOnce();
    // Starting from the current record keeps the fields not set here, above all the colour that
    // the init methods may already have taken from the host.
    PolyhedronAppearance values = appearance();
    values.style = defaultStyle();
    values.frameStyle = defaultFrameStyle();
    values.frameWidth = defaultFrameWidth();
    values.translucency = defaultTranslucency();
    values.reflectivity = defaultReflectivity();
    setAppearance(values);
}

std::shared_ptr<TQPolyhedron> TQPolyhedron::createWithHostAtom_faces(const std::shared_ptr<TQAtom> &host,
                                                                     TQFaceListRef faces)
{
    auto polyhedron = std::make_shared<TQPolyhedron>();
    polyhedron->initWithHostAtom_faces(host, std::move(faces));
    return polyhedron;
}

std::shared_ptr<TQPolyhedron> TQPolyhedron::createWithPolyhedron(const TQPolyhedron *polyhedron)
{
    auto copy = std::make_shared<TQPolyhedron>();
    // A null source gives an empty polyhedron, not a null pointer.
    copy->initWithPolyhedron(polyhedron);
    return copy;
}

std::shared_ptr<TQPolyhedron> TQPolyhedron::copyWithZone() const
{
    // The copy still refers to the same atoms; for a copied structure,
    // updateAtomReferencesWithMapTable must follow.
    return createWithPolyhedron(this);
}

bool TQPolyhedron::updateAtomReferencesWithMapTable(const TQAtomMapTable &map)
{
    // A null atom and an atom without an entry give the same null result, so both count as missing
    // below.
    const auto lookUp = [&map](const TQAtom *atom) -> std::shared_ptr<TQAtom> {
        if (atom == nullptr)
            return nullptr;
        const auto found = map.find(atom);
        return found != map.end() ? found->second : nullptr;
    };

    // The temporary from hostAtom() holds the atom until the lookup is done, though the
    // polyhedron's own link is weak.
    const std::shared_ptr<TQAtom> host = lookUp(hostAtom().get());
    setHostAtom(host);
    // A polyhedron that had no living host also ends here, even if its face atoms are all in the
    // map.
    if (!host)
        return false;

    const TQFaceListRef oldFaces = faces();
    // Built aside and stored only when complete. Without old faces an empty list replaces the null
    // one, and the call still succeeds.
    auto newFaces = std::make_shared<TQFaceList>();
    if (oldFaces) {
        newFaces->reserve(oldFaces->size());
        for (const TQPolyhedronFace &face : *oldFaces) {
            TQPolyhedronFace newFace;
            newFace.reserve(face.size());
            for (const std::shared_ptr<TQAtom> &atom : face) {
                std::shared_ptr<TQAtom> counterpart = lookUp(atom.get());
                // The host has already been replaced here, so after this return the new host
                // stands beside faces of the old atoms.
                if (!counterpart)
                    return false;
                newFace.push_back(std::move(counterpart));
            }
            newFaces->push_back(std::move(newFace));
        }
    }
    setFaces(std::move(newFaces));
    calculateVerticesAndEdges();
    return true;
}

// ---- Construction from a vertex set -----------------------------------------------

void TQPolyhedron::initEmptyWithHostAtom(const std::shared_ptr<TQAtom> &host)
{
    takeColorOfHost(host);
    setFaces(nullptr);
    setConcaveFaceGroups(nullptr);
    setConcaveFaceEdges(nullptr);
    setAllEdges(nullptr);
    applyDefaults();
}

bool TQPolyhedron::initWithHostAtom_vertices_concavity_tolerance(const std::shared_ptr<TQAtom> &host,
                                                                 const TQAtomList &vertices, bool concavity,
                                                                 double tolerance)
{
    // The host must be set before the faces are generated, since they are built about it. When
    // that fails, host, colour and defaults remain set.
    takeColorOfHost(host);
    applyDefaults();
    return generateFacesWithVertices_concavity_tolerance(vertices, concavity, tolerance);
}

bool TQPolyhedron::initWithVertices_concavity_tolerance(const TQAtomList &vertices, bool concavity,
                                                        double tolerance)
{
    setColor(ColorRec(0.5, 0.5, 0.5, 1.0));
    const TQAtomList external = externalVerticesForInputVertices_centrePoint(vertices, vectorRecZero());
    // On failure the grey colour is already set but the defaults are not applied, unlike in the
    // variant with a host.
    if (!calculateFacesWithExternalVertices_concavity_tolerance(external, concavity, tolerance))
        return false;
    applyDefaults();
    return true;
}

std::shared_ptr<TQPolyhedron> TQPolyhedron::createEmptyWithHostAtom(const std::shared_ptr<TQAtom> &host)
{
    auto polyhedron = std::make_shared<TQPolyhedron>();
    polyhedron->initEmptyWithHostAtom(host);
    return polyhedron;
}

std::shared_ptr<TQPolyhedron> TQPolyhedron::createWithHostAtom_vertices_concavity_tolerance(
    const std::shared_ptr<TQAtom> &host, const TQAtomList &vertices, bool concavity, double tolerance)
{
    auto polyhedron = std::make_shared<TQPolyhedron>();
    // The half-initialised polyhedron is dropped here, so callers get either a built hull or null.
    if (!polyhedron->initWithHostAtom_vertices_concavity_tolerance(host, vertices, concavity, tolerance))
        return nullptr;
    return polyhedron;
}

std::shared_ptr<TQPolyhedron> TQPolyhedron::createWithVertices_concavity_tolerance(const TQAtomList &vertices,
                                                                                  bool concavity, double tolerance)
{
    auto polyhedron = std::make_shared<TQPolyhedron>();
    if (!polyhedron->initWithVertices_concavity_tolerance(vertices, concavity, tolerance))
        return nullptr;
    return polyhedron;
}

// ---- Archiving ----------------------------------------------------------------------

TQCodingClassList TQPolyhedron::codingClasses()
{
    TQCodingClassList classes = TQAtom::codingClasses();
    classes.push_back(TQCodingClass::of<TQPolyhedron>());
    return classes;
}

void TQPolyhedron::encodeWithCoder(TQKeyedArchiver &coder) const
{
    // A weak link: it survives decoding only where the archive holds the atom.
    coder.encodeConditionalObject(m_hostAtom.load(), QStringLiteral("hostAtom"));
    const TQAtomListRef vertices = vertexAtoms();
    coder.encodeObjectArray(vertices ? *vertices : TQAtomList(), QStringLiteral("vertices"));
    // One inner array per face, with one atom reference per corner in loop order. A tetrahedron
    // gives four arrays of three references, 12 in all, to only 4 atoms.
    QCborArray faceArray;
    if (const TQFaceListRef faceList = faces()) {
        for (const TQPolyhedronFace &face : *faceList) {
            QCborArray atoms;
            for (const std::shared_ptr<TQAtom> &atom : face)
                atoms.append(coder.referenceToObject(atom));
            faceArray.append(atoms);
        }
    }
    // Written even without faces, as an empty array, which decodes to an empty list and not to
    // null.
    coder.encodeValue(faceArray, QStringLiteral("faces"));
    coder.encodeInt32(style(), QStringLiteral("style"));
    coder.encodeInt32(frameStyle(), QStringLiteral("frameStyle"));
    coder.encodeDouble(frameWidth(), QStringLiteral("frameWidth"));
    coder.encodeDouble(translucency(), QStringLiteral("translucency"));
    encodeColorRec(coder, QStringLiteral("color"), color());
    encodeReflectivityRec(coder, QStringLiteral("reflectivity"), reflectivity());
}

void TQPolyhedron::initWithCoder(TQKeyedUnarchiver &coder)
{
    // Only a weak link is kept, so the decoded host lives on only if something else owns it.
    setHostAtom(coder.decodeObjectOfClass<TQAtom>(QStringLiteral("hostAtom")));
    TQAtomList vertices = coder.decodeArrayOfObjectsOfClass<TQAtom>(QStringLiteral("vertices"));
    if (!vertices.empty())
        m_vertices.store(std::make_shared<const TQAtomList>(std::move(vertices)));

    const QCborValue faceValue = coder.decodeValueForKey(QStringLiteral("faces"));
    // Anything but an array here leaves the faces unset and is not an error; a wrong entry inside
    // the array is.
    if (faceValue.isArray()) {
        auto faceList = std::make_shared<TQFaceList>();
        for (const QCborValue &faceEntry : faceValue.toArray()) {
            if (!faceEntry.isArray()) {
                coder.failWithError(QStringLiteral("TQPolyhedron: a face is not an array"));
                return;
            }
            TQPolyhedronFace face;
            for (const QCborValue &reference : faceEntry.toArray()) {
                std::shared_ptr<TQAtom> atom = coder.objectForReference<TQAtom>(reference);
                // Tested before the null check so that an error already recorded by the coder is
                // not followed by the more general message below.
                if (coder.hasError())
                    return;
                if (!atom) {
                    coder.failWithError(QStringLiteral("TQPolyhedron: a face names no atom"));
                    return;
                }
                face.push_back(std::move(atom));
            }
            faceList->push_back(std::move(face));
        }
        // Reached only when every face was read whole. The early returns above leave the faces
        // unset and skip the edges and appearance, so the caller has to check the coder for an
        // error.
        setFaces(std::move(faceList));
    }
    // The edges are not stored; they follow from the faces.
    m_edges.store(edgeArrayFromFaces());
    // Both edge properties start out sharing one list. The vertices are not derived again, as they
    // came from the archive.
    setAllEdges(m_edges.load());

    setStyle(coder.decodeInt32ForKey(QStringLiteral("style")));
    setFrameStyle(coder.decodeInt32ForKey(QStringLiteral("frameStyle")));
    setFrameWidth(coder.decodeDoubleForKey(QStringLiteral("frameWidth")));
    setTranslucency(coder.decodeDoubleForKey(QStringLiteral("translucency")));
    // Read from the archive and not taken from the host, so the colour survives when the host was
    // not archived.
    setColor(decodeColorRec(coder, QStringLiteral("color")));
    setReflectivity(decodeReflectivityRec(coder, QStringLiteral("reflectivity")));
}
