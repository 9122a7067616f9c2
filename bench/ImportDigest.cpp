// Digest of what an import gives: reads a document with the program's
// importer and prints a hash of every imported atom's and bond's values
// (labels, positions, sites, rules, shown values), so two builds can be
// compared on the same document without keeping the model of either.
//
//   build/bench/tq_import_digest DOCUMENT
#include "bench/support/TQBenchApplication.h"
#include "document/TQFileImporter.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQSite.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"

#include <QUrl>

#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

// FNV-1a over the bytes of each value given.
class DigestHash
{
public:
    // Each byte is XORed in before the multiplication, so the result depends on order as well as
    // content. Reordering the add calls in digestAtoms or digestBonds changes every non-empty
    // digest, and digests from before and after such a change cannot be compared.
    void addBytes(const void *data, std::size_t size)
    {
        const auto *bytes = static_cast<const unsigned char *>(data);
        for (std::size_t i = 0; i < size; ++i)
            m_value = (m_value ^ bytes[i]) * 0x100000001b3ull;
    }
    // Hashes the value's bytes as they lie in memory, so its type counts: a -1 held in 32 bits
    // gives another hash than a -1 held in 64. The assertion turns away structs, whose padding
    // bytes could differ between equal values; they need an overload that adds them member by
    // member.
    template <class T>
    void add(const T &value)
    {
        static_assert(std::is_arithmetic_v<T>);
        addBytes(&value, sizeof value);
    }
    void add(const VectorRec &vector)
    {
        for (double component : vector.xyz)
            add(component);
    }
    void add(const ColorRec &color)
    {
        for (double component : color.components)
            add(component);
    }
    void add(const ReflectivityRec &material)
    {
        add(material.ambient);
        add(material.diffuse);
        add(material.specular);
        add(material.focus);
    }
    // The length goes in first so that neighbouring texts cannot run together: "ab" then "c" is
    // hashed as 2, ab, 1, c, while "a" then "bc" is 1, a, 2, bc. A null and an empty string both
    // add just a length of 0.
    void add(const QString &text)
    {
        add(text.size());
        addBytes(text.utf16(), std::size_t(text.size()) * 2);
    }
    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 0xcbf29ce484222325ull;
};

// Maps each object's address to its place in the list. An object listed twice keeps its first
// place, because emplace leaves an existing entry alone, and a null list gives an empty map.
template <class T>
std::unordered_map<const T *, std::int64_t> digestIndexes(const std::shared_ptr<const std::vector<std::shared_ptr<T>>> &list)
{
    std::unordered_map<const T *, std::int64_t> indexes;
    if (list) {
        for (std::size_t i = 0; i < list->size(); ++i)
            indexes.emplace((*list)[i].get(), std::int64_t(i));
    }
    return indexes;
}

// Addresses change from run to run, so the digest takes an object's place in its list instead; -1
// stands for an object that the list does not hold.
template <class T>
std::int64_t digestIndexOf(const std::unordered_map<const T *, std::int64_t> &indexes, const T *object)
{
    const auto found = indexes.find(object);
    return found == indexes.end() ? -1 : found->second;
}

void digestAtoms(const TQStructure &structure, DigestHash &hash)
{
    const auto sites = digestIndexes(structure.sites());
    const TQAtomArrayRef atoms = structure.atoms();
    // Without an atom list the hash keeps its starting value, the same as for an empty list.
    if (!atoms)
        return;
    for (const std::shared_ptr<TQAtom> &atom : *atoms) {
        hash.add(atom->label());
        hash.add(atom->fracCoordinates());
        hash.add(atom->orthoCoordinates());
        hash.add(digestIndexOf(sites, atom->site().get()));
        const TQOccupantListRef occupants = atom->occupants();
        // A missing occupant list is hashed as -1 and an empty one as 0, which keeps the two
        // apart. Only the number of occupants enters the digest, not what they are.
        hash.add(occupants ? std::int64_t(occupants->size()) : std::int64_t(-1));
        const TQAtomAppearance values = atom->appearance();
        hash.add(values.color);
        hash.add(values.saveColorRec);
        hash.add(values.reflectivity);
        hash.add(values.radius);
        hash.add(values.plotRadius);
        hash.add(values.sphereStyle);
        hash.add(values.polyStyle);
        hash.add(values.ellipsoidStyle);
        hash.add(values.visible);
        hash.add(values.showLabel);
        hash.add(values.plotEllipsoidAsSphere);
        hash.add(values.selected);
    }
}

void digestBonds(const TQStructure &structure, DigestHash &hash)
{
    const auto atoms = digestIndexes(structure.atoms());
    const auto rules = digestIndexes(structure.bondSpecs());
    const TQBondArrayRef bonds = structure.bonds();
    if (!bonds)
        return;
    for (const std::shared_ptr<TQBond> &bond : *bonds) {
        // The ends are hashed in order, so a bond from atom 3 to atom 5 differs from one from 5 to
        // 3.
        hash.add(digestIndexOf(atoms, bond->atom1().get()));
        hash.add(digestIndexOf(atoms, bond->atom2().get()));
        hash.add(digestIndexOf(rules, bond->spec().get()));
        const TQBondAppearance values = bond->appearance();
        hash.add(values.color1);
        hash.add(values.color2);
        hash.add(values.reflectivity);
        hash.add(values.saveColor1);
        hash.add(values.saveColor2);
        hash.add(values.radius);
        hash.add(values.style);
        hash.add(values.showLabel);
        hash.add(values.isPrimaryBond);
        hash.add(values.selected);
    }
}

int digestDocument(const char *path)
{
    const std::shared_ptr<TQFileImporter> importer =
        TQFileImporter::importerForURL(QUrl::fromLocalFile(QString::fromLocal8Bit(path)));
    if (!importer) {
        std::fprintf(stderr, "no importer for %s\n", path);
        return 1;
    }
    importer->setHideErrors(true);
    const bool imported = importer->importData();
    // A failed import still has its structures printed; the failure shows in this line and in the
    // exit status of 1.
    std::printf("imported %s, %zu structure(s)\n", imported ? "yes" : "no", importer->structures().size());
    // Fresh hashes for each structure confine a difference to the atoms or the bonds of one
    // structure.
    for (const std::shared_ptr<TQStructure> &structure : importer->structures()) {
        DigestHash atoms;
        DigestHash bonds;
        digestAtoms(*structure, atoms);
        digestBonds(*structure, bonds);
        // Seventeen significant digits are enough to tell any two different doubles apart, so the
        // depths can be compared as text.
        std::printf("%s: %zu atoms %016llx, %zu bonds %016llx, %zu polyhedra, depth %.17g .. %.17g\n",
                    qPrintable(structure->name()), objectArrayCount(structure->atoms()),
                    static_cast<unsigned long long>(atoms.value()), objectArrayCount(structure->bonds()),
                    static_cast<unsigned long long>(bonds.value()), objectArrayCount(structure->polyhedra()),
                    structure->atomZMin(), structure->atomZMax());
    }
    return imported ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DOCUMENT\n", argv[0]);
        return 2;
    }
    TQBenchApplication::start("tq_import_digest");
    // The status is kept so that finish() can run before the return, after digestDocument has let
    // go of its own reference to the importer.
    const int status = digestDocument(argv[1]);
    TQBenchApplication::finish();
    return status;
}
