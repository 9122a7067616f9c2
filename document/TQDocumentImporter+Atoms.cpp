// The site ("SITS") and atom ("ATMS") lists of a structure record, with the
// occupant ("OCCU") and anisotropic displacement ("BANI") records inside them.
#include "document/ElementListDecoding.h"
#include "document/TQDataLoader.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "document/TQElementArena.h"
#include "foundation/MatrixMath.h"
#include "model/TQAnisotropicThermalEllipsoid.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "model/TQSiteOccupant.h"
#include "model/TQThermalEllipsoid.h"
#include "structure/TQPolyhedron.h"

#include <array>

using namespace ElementListDecoding;

namespace {

// Absent or unreadable data gives an empty list, not a null pointer, so callers can pass the
// result on without a check. Each call makes a list of its own.
TQOccupantListRef occupantList(const std::optional<QByteArrayView> &data)
{
    return std::make_shared<TQOccupantList>(TQDocumentImporter::decodeOccupantsWithData(data));
}

// The label text, sharing the characters of the same label read last on this
// thread: a document's atoms mostly repeat a few labels.
QString sharedAtomLabel(QString label)
{
    // One small cache for each thread, so threads that decode atoms together need no lock. The
    // four slots are refilled in turn: a fifth distinct label overwrites slot 0, and a label that
    // has dropped out is simply stored again.
    thread_local std::array<QString, 4> recent;
    thread_local std::size_t next = 0;
    // Unfilled slots are null strings too, so a null label has nothing to gain from the search and
    // must not use up a slot.
    if (label.isNull())
        return label;
    // Qt compares null and empty strings as equal, so an empty label can come back as a null one.
    // Test the result with isEmpty(), not isNull().
    for (const QString &known : recent) {
        if (known == label)
            return known;
    }
    recent[next] = label;
    next = (next + 1) % recent.size();
    return label;
}

// Both branches give an atom ready for its setters. On the arena branch init() is a separate step
// that has to come before the atom is handed out.
std::shared_ptr<TQAtom> importedAtom(TQElementArena *arena)
{
    if (!arena)
        return TQAtom::create();
    std::shared_ptr<TQAtom> atom = arena->makeShared<TQAtom>();
    atom->init();
    return atom;
}

// Must run after the site's "BANI" record is applied: an ellipsoid already there is updated in
// place and keeps its kind, and a new one is made from the value alone only where there is none.
void applyUiso(TQSite &site, double uIso)
{
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(uIso > 0.0))
        return;
    if (const std::shared_ptr<TQThermalEllipsoid> ellipsoid = site.thermalEllipsoid())
        ellipsoid->setUIso(uIso);
    else
        site.setThermalEllipsoid(TQThermalEllipsoid::createWithUiso(uIso));
}

} // namespace

// The values a crystal atom takes from its site when its record is silent;
// all zero without a site.
struct TQDocumentImporter::SiteDefaults {
    int32_t sphereStyle = 0;
    int32_t polyStyle = 0;
    int32_t ellipsoidStyle = 0;
    ColorRec color{0.0, 0.0, 0.0, 0.0};
    double radius = 0.0;
    double plotRadius = 0.0;

    // A null site is allowed and gives the all-zero values.
    static SiteDefaults of(const TQSite *site)
    {
        SiteDefaults values;
        if (site) {
            values.sphereStyle = site->sphereStyle();
            values.polyStyle = site->polyStyle();
            values.ellipsoidStyle = site->ellipsoidStyle();
            values.color = site->color();
            values.radius = site->radius();
            values.plotRadius = site->plotRadius();
        }
        return values;
    }

    // The table keeps one entry for each site in list order, null sites included, so one index
    // serves both the table and the site list. The values are copied out once, which spares each
    // atom a read of the shared site objects.
    static std::vector<SiteDefaults> ofSites(const ElementArray<TQSite> &sites)
    {
        std::vector<SiteDefaults> table;
        if (sites) {
            table.reserve(sites->size());
            for (const std::shared_ptr<TQSite> &site : *sites)
                table.push_back(of(site.get()));
        }
        return table;
    }
};

// The data is a count, then for each occupant a length byte, that many bytes of symbol and a
// float. For example 1, 2, "Na", 1.0 gives a single occupant Na with occupancy 1. A negative count
// gives none.
std::vector<std::shared_ptr<TQSiteOccupant>>
TQDocumentImporter::decodeOccupantsWithData(const std::optional<QByteArrayView> &data)
{
    std::vector<std::shared_ptr<TQSiteOccupant>> occupants;
    TQDataLoader loader;
    if (!data || !loader.initWithData(*data))
        return occupants;
    const int count = loader.getChar();
    for (int i = 0; i < count; ++i) {
        const std::uint8_t length = loader.getByte();
        const std::optional<QString> symbol = loader.getStringWithLength(length);
        const double occupancy = loader.getFloat();
        // A record cut short loses the occupant being read, while the complete ones before it are
        // kept.
        if (loader.overrun())
            break;
        // The occupancy has been read by now, so skipping an entry without a symbol leaves the
        // loader at the start of the next one.
        if (symbol)
            occupants.push_back(TQSiteOccupant::createWithSymbol_occupancy(*symbol, occupancy));
    }
    return occupants;
}

// Needs six doubles, 48 bytes: value i starts at byte 8 * i, so the last takes bytes 40 to 47.
// Shorter data gives null, and bytes past the 48th are ignored.
std::shared_ptr<TQAnisotropicThermalEllipsoid>
TQDocumentImporter::decodeThermalEllipsoidWithData(const std::optional<QByteArrayView> &data)
{
    constexpr qsizetype kBetaBytes = 6 * 8;
    if (!data || data->size() < kBetaBytes)
        return nullptr;
    double beta[6];
    for (int i = 0; i < 6; ++i)
        beta[i] = TQDocumentBytes::f64(data->data() + 8 * i);
    return TQAnisotropicThermalEllipsoid::createWithBetaij(
        symmetricMatrixMake(beta[0], beta[1], beta[2], beta[3], beta[4], beta[5]));
}

std::shared_ptr<TQSite> TQDocumentImporter::decodeSiteWithData(QByteArrayView data)
{
    auto site = TQSite::create();
    const TQDecoder record(data);
    // A site without this record keeps the occupants it was created with.
    if (const std::optional<QByteArrayView> occupants = record.dataForKey("OCCU"))
        site->setOccupants(occupantList(occupants));
    site->setLabel(record.decodeStringForKey("LABL").value_or(QString()));
    site->setFracCoordinates(record.decodeVectorForKey("FRAC"));
    site->setVisible(record.decodeBoolForKey("VIS?"));
    site->setShowLabel(record.decodeBoolForKey("*LBL"));
    site->setSphereStyle(record.decodeIntForKey("SPH#"));
    site->setPolyStyle(TQPolyhedron::validatePolyStyle(record.decodeIntForKey("POL#")));
    // Where a new site's own value is passed as the default, here and for "ELS?" and "ERRS", a
    // missing key leaves that value unchanged.
    site->setEllipsoidStyle(record.decodeIntForKey_default("ELL#", site->ellipsoidStyle()));
    site->setPlotEllipsoidAsSphere(record.decodeBoolForKey_default("ELS?", site->plotEllipsoidAsSphere()));
    site->setColor(record.legacyDecodeColorRecForKey("COLR"));
    site->setRadius(record.decodeDoubleForKey("SRAD"));
    site->setPlotRadius(record.decodeDoubleForKey("PRAD"));
    site->setSigmaFrac(record.decodeVectorForKey_default("ERRS", site->sigmaFrac()));
    site->setNumInCell(record.decodeIntForKey("MULT"));
    site->setCoordNum(record.decodeIntForKey("CNUM"));
    // A "BANI" record that is present but too short passes null to the site. A positive "UISO" on
    // the next step then supplies an ellipsoid in its place.
    if (record.hasKey("BANI"))
        site->setThermalEllipsoid(decodeThermalEllipsoidWithData(record.dataForKey("BANI")));
    applyUiso(*site, record.decodeDoubleForKey("UISO"));
    // Comes last, because the fallback label is taken from the site once its occupants have been
    // set.
    if (site->label().isEmpty())
        site->setLabel(site->principalElementSymbol());
    return site;
}

// The resulting list has to be in m_context.sites before crystal atoms are decoded, since their
// "SITE" values are indexes into it.
TQDocumentImporter::ElementArray<TQSite>
TQDocumentImporter::decodeSitesWithData(const std::optional<QByteArrayView> &data) const
{
    return decodeCountedList<TQSite>(data, [](QByteArrayView block) { return decodeSiteWithData(block); });
}

std::shared_ptr<TQAtom> TQDocumentImporter::decodeMoleculeAtomWithData(QByteArrayView data) const
{
    return decodeMoleculeAtomWithData_arena(data, nullptr);
}

// A molecule atom has no site: its occupants come from its own record, and a missing key falls
// back to a fixed default or the importer's reflectivity, not to site values. The ellipsoid fields
// are not read, so they stay as a new atom has them.
std::shared_ptr<TQAtom> TQDocumentImporter::decodeMoleculeAtomWithData_arena(QByteArrayView data,
                                                                           TQElementArena *arena) const
{
    std::shared_ptr<TQAtom> atom = importedAtom(arena);
    const TQDecoder record(data);
    atom->setLabel_occupants(sharedAtomLabel(record.decodeStringForKey("LABL").value_or(QString())),
                             occupantList(record.dataForKey("OCCU")));
    atom->setFracCoordinates(record.decodeVectorForKey("FRAC"));
    // The shown values are set at once, so the atoms that show alike share them.
    TQAtomAppearance values = atom->appearance();
    values.visible = record.decodeBoolForKey_default("VISI", true);
    values.showLabel = record.decodeBoolForKey("*LBL");
    values.sphereStyle = record.decodeIntForKey("SPH#");
    values.polyStyle = TQPolyhedron::validatePolyStyle(record.decodeIntForKey("PLY#"));
    values.color = record.legacyDecodeColorRecForKey("ACOL");
    values.radius = record.decodeDoubleForKey("ARAD");
    values.plotRadius = record.decodeDoubleForKey("PRAD");
    values.selected = record.decodeBoolForKey("SLCT");
    values.reflectivity = record.decodeReflectivityRecForKey_default("REFL", m_atomReflectivityRec);
    atom->setAppearance(values);
    return atom;
}

// Builds the whole site table for a single atom. A list should build it once and call the variant
// below.
std::shared_ptr<TQAtom> TQDocumentImporter::decodeCrystalAtomWithData(QByteArrayView data) const
{
    return decodeCrystalAtomWithData_siteDefaults_arena(data, SiteDefaults::ofSites(m_context.sites), nullptr);
}

// The table must come from SiteDefaults::ofSites over the current m_context.sites, as the same
// index is used in both. With three sites, indexes 0 to 2 link a site; -1 or 3 leaves the atom
// without one and with zero defaults.
std::shared_ptr<TQAtom>
TQDocumentImporter::decodeCrystalAtomWithData_siteDefaults_arena(QByteArrayView data,
                                                               const std::vector<SiteDefaults> &sites,
                                                               TQElementArena *arena) const
{
    std::shared_ptr<TQAtom> atom = importedAtom(arena);
    const TQDecoder record(data);
    const qint32 siteIndex = record.decodeIntForKey("SITE");
    // Read in place: copying the site's reference would make every work item
    // count on the same object.
    const bool hasSite = m_context.sites && siteIndex >= 0 && std::size_t(siteIndex) < m_context.sites->size() &&
                         std::size_t(siteIndex) < sites.size();
    static const SiteDefaults withoutSite;
    // A named object rather than a temporary: both arms of the conditional below are then const
    // lvalues of one type, and the site's reference is passed on without a copy.
    static const std::shared_ptr<TQSite> noSite;
    atom->setSite_label(hasSite ? (*m_context.sites)[std::size_t(siteIndex)] : noSite,
                        sharedAtomLabel(record.decodeStringForKey("LABL").value_or(QString())));
    const SiteDefaults &fromSite = hasSite ? sites[std::size_t(siteIndex)] : withoutSite;
    atom->setFracCoordinates(record.decodeVectorForKey("FRAC"));
    // The shown values are set at once, so the atoms that show alike share them.
    TQAtomAppearance values = atom->appearance();
    values.visible = record.decodeBoolForKey_default("VISI", true);
    values.showLabel = record.decodeBoolForKey("*LBL");
    // The atom's own key wins over its site. If the site has sphere style 2, an atom without
    // "SPH#" gets 2, while one that stores 0 keeps 0.
    values.sphereStyle = record.decodeIntForKey_default("SPH#", fromSite.sphereStyle);
    values.polyStyle = TQPolyhedron::validatePolyStyle(record.decodeIntForKey_default("PLY#", fromSite.polyStyle));
    values.color = record.legacyDecodeColorRecForKey_default("ACOL", fromSite.color);
    values.radius = record.decodeDoubleForKey_default("ARAD", fromSite.radius);
    values.plotRadius = record.decodeDoubleForKey_default("PRAD", fromSite.plotRadius);
    values.selected = record.decodeBoolForKey("SLCT");
    // Without ellipsoids in the structure these keys are ignored even when present, so the flag
    // must be set in m_context before the atoms are decoded.
    if (m_context.hasEllipsoids) {
        values.ellipsoidStyle = record.decodeIntForKey_default("ELL#", fromSite.ellipsoidStyle);
        values.plotEllipsoidAsSphere = record.decodeBoolForKey("ELLS");
        atom->setXpa(record.decodeMatrixForKey("PAXS"));
        atom->setOrthoAxes(record.decodeMatrixForKey("AXES"));
    }
    values.reflectivity = record.decodeReflectivityRecForKey_default("REFL", m_atomReflectivityRec);
    atom->setAppearance(values);
    return atom;
}

TQDocumentImporter::ElementArray<TQAtom>
TQDocumentImporter::decodeAtomsWithData(const std::optional<QByteArrayView> &data) const
{
    return decodeAtomsWithData_alongside(data, [] {});
}

// The side work is called here on the paths that yield no elements (no data, empty, corrupt) and
// handed to decodeWhileWalking for the other. It must not change what decoding reads, such as the
// sites or the ellipsoid flag.
TQDocumentImporter::ElementArray<TQAtom>
TQDocumentImporter::decodeAtomsWithData_alongside(const std::optional<QByteArrayView> &data,
                                                 const std::function<void()> &side) const
{
    if (!data) {
        side();
        return nullptr;
    }
    // Read once for the whole list, not per atom.
    const bool molecule = m_context.isMolecule;
    const MatrixRec orientation = m_context.oriMat;
    const std::vector<SiteDefaults> sites = molecule ? std::vector<SiteDefaults>() : SiteDefaults::ofSites(m_context.sites);
    // The stored count only decides whether an arena is worth making; the walk itself settles what
    // the list holds. Data under four bytes counts as zero.
    const std::uint32_t count = data->size() >= 4 ? TQDocumentBytes::u32(data->data()) : 0;
    // The arena object is destroyed on return while the atoms live on, so they must not depend on
    // it.
    const std::unique_ptr<TQElementArena> arena =
        TQElementArena::servesListOf(count) ? std::make_unique<TQElementArena>() : nullptr;
    // An atom's record is all it reads, and reading it logs and shows
    // nothing: the atoms are decoded while their blocks are found.
    const auto decode = [&](QByteArrayView block) {
        std::shared_ptr<TQAtom> atom = molecule ? decodeMoleculeAtomWithData_arena(block, arena.get())
                                                : decodeCrystalAtomWithData_siteDefaults_arena(block, sites, arena.get());
        // Needs the fractional coordinates already decoded. With an orientation that scales each
        // axis by 10, (0.5, 0, 0.25) becomes (5, 0, 2.5).
        atom->setOrthoCoordinates(matrixTimesVector(orientation, atom->fracCoordinates()));
        return atom;
    };
    WalkedList<TQAtom> list = decodeWhileWalking<TQAtom>(*data, decode, side);
    switch (list.shape) {
    case ListShape::Elements:
        return std::move(list.elements);
    // An empty list is a valid result and is returned as a non-null list, which lets callers tell
    // it from null for absent or corrupt data.
    case ListShape::Empty:
        side();
        return emptyList<TQAtom>();
    case ListShape::Corrupt:
        break;
    }
    // A corrupt list gives no atoms at all, not the part that could be read. The alert comes
    // first, then the side work still runs.
    showErrorAlertWithMessage_informativeText(
        QStringLiteral("Error reading atoms!"),
        QStringLiteral("Unable to read atoms - this document appears to be corrupted."));
    side();
    return nullptr;
}
