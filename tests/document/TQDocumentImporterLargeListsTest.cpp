// Large element lists: made in arenas on every core, they read exactly as the
// same lists read one element after another on one core, and bad lists are
// refused alike.
#include "document/TQDocumentImporter.h"
#include "document/TQElementArena.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQSite.h"
#include "platform/TQConcurrent.h"
#include "structure/TQStructure.h"
#include "tests/document/TQDocumentReaderTestSupport.h"
#include "tests/support/TQAlertCapture.h"
#include "tests/support/TQTestLogCapture.h"

#include <QThread>

#include <gtest/gtest.h>

#include <unordered_map>

namespace {

using Writer = TQTestRecordWriter;

// The expected numbers of kept and broken bonds are worked out from these sizes, so the tests
// follow when they change, as long as no bond other than the first lacks a pair and also names a
// missing atom.
constexpr int kLargeListAtoms = 3000;
constexpr int kLargeListBonds = 7000;

// The indices are unsigned and unchecked, so a bond can be given an atom beyond the end of the
// list on purpose.
QByteArray largeListPair(std::uint32_t first, std::uint32_t second)
{
    return Writer::uint32Bytes(first) + Writer::uint32Bytes(second);
}

// The sites set different properties: the first a sphere style and a radius, the second a colour
// and a plot radius. Atoms without values of their own thus meet both stored and absent site
// values.
QByteArray largeListSites()
{
    QList<QByteArray> sites;
    sites << Writer().addText("LABL", QStringLiteral("Si1")).addInt32("SPH#", 2).addDouble("SRAD", 1.1).data();
    sites << Writer()
                 .addText("LABL", QStringLiteral("O1"))
                 .addLegacyColor("COLR", ColorRec(1, 0, 0, 1))
                 .addDouble("PRAD", 0.4)
                 .data();
    return Writer::countedListPayload(2, sites);
}

// Atoms of every kind of record: with their own values or their site's, a
// site index outside the list, labels repeated and not.
QByteArray largeListAtoms()
{
    QList<QByteArray> atoms;
    // The different periods make the properties meet in many combinations. Atom 15 has its own
    // colour and a radius of 0.15, while atom 0 takes every branch at once, with a radius of 0.
    for (int i = 0; i < kLargeListAtoms; ++i) {
        Writer atom;
        // There are two sites, so index 5 points outside the list. Such atoms must still be kept,
        // because the tests expect all 3000. Atom 14 gets 5, atom 15 gets 1 and atom 16 gets 0.
        atom.addInt32("SITE", i % 7 == 0 ? 5 : i % 2);
        atom.addText("LABL", i % 11 == 0 ? QStringLiteral("X%1").arg(i) : QStringLiteral("Si%1").arg(i % 3));
        atom.addVector("FRAC", VectorRec(i * 0.25, -i * 0.5, i % 13));
        if (i % 3 == 0)
            atom.addLegacyColor("ACOL", ColorRec(0.25, 0.5, i % 4 * 0.25, 1));
        if (i % 5 == 0)
            atom.addDouble("ARAD", 0.01 * i);
        if (i % 17 == 0)
            atom.addBool("VISI", false);
        if (i % 19 == 0)
            atom.addBool("SLCT", true);
        atoms << atom.data();
    }
    return Writer::countedListPayload(kLargeListAtoms, atoms);
}

QByteArray largeListRules()
{
    return Writer::countedListPayload(
        1, {Writer().addText("SYM1", QStringLiteral("Si")).addInt32("STYL", 4).addDouble("maxD", 2.0).data()});
}

// Bonds with and without a rule, with values of their own, and broken ones
// (no pair, an atom outside the list), which are left out.
QList<QByteArray> largeListBondBlocks()
{
    QList<QByteArray> bonds;
    for (int i = 0; i < kLargeListBonds; ++i) {
        Writer bond;
        // Every 97th bond has no pair, and every 89th of the others names atom 3003 of 3000.
        // Otherwise bond 500 joins atom 500 to (500 * 7) % 3000 = 500, itself, and the expected
        // count includes such bonds among those kept.
        if (i % 97 != 0)
            bond.addRecord("PAIR", largeListPair(std::uint32_t(i % kLargeListAtoms),
                                                 std::uint32_t(i % 89 == 0 ? kLargeListAtoms + 3 : (i * 7) % kLargeListAtoms)));
        // The only rule is number 0, so -1 and 3 both name none. Bond 9 gets 3, while bond 36 gets
        // -1 because that test comes first. Neither makes a bond broken: these bonds are counted
        // as kept.
        bond.addInt32("SPEC", i % 4 == 0 ? -1 : (i % 9 == 0 ? 3 : 0));
        if (i % 6 == 0)
            bond.addInt32("STYL", 2);
        if (i % 8 == 0)
            bond.addLegacyColor("COL1", ColorRec(0, 1, 0, 1));
        if (i % 10 == 0)
            bond.addBool("2ND?", true);
        bonds << bond.data();
    }
    return bonds;
}

// Atoms and bonds arrive as finished payloads, so a test can cut them or give them a false count
// while the rest of the crystal stays valid.
QByteArray largeListCrystal(const QByteArray &atoms, const QByteArray &bonds)
{
    return Writer()
        .addText("TYPE", QStringLiteral("Crystal"))
        .addMatrix("OMAT", MatrixRec{2, 0, 0, 0.5, 3, 0, 0, 0, 4})
        .addRecord("SITS", largeListSites())
        .addRecord("ATMS", atoms)
        .addRecord("BSPS", largeListRules())
        .addRecord("BNDS", bonds)
        .data();
}

QByteArray largeListDocument(const QByteArray &structure)
{
    return Writer().addUInt32("FVER", 10).addBlockList("STRS", {structure}).data();
}

// Every value an import gives an atom or a bond, with the objects it refers
// to as their places in their lists.
QStringList largeListValues(const TQStructure &structure)
{
    // Two imports create different objects, so their addresses cannot be compared. Each object is
    // mapped to its position in its own list instead, and those positions are what the text shows.
    std::unordered_map<const void *, int> places;
    const auto number = [&](const auto &list) {
        if (list) {
            for (std::size_t i = 0; i < list->size(); ++i)
                places[(*list)[i].get()] = int(i);
        }
    };
    number(structure.sites());
    number(structure.atoms());
    number(structure.bondSpecs());
    const auto placeOf = [&](const void *object) {
        // An object that is in none of the lists gives -1, so a missing reference can be compared
        // like any other.
        const auto found = places.find(object);
        return found == places.end() ? -1 : found->second;
    };
    QStringList values;
    // The atom list must not be null here, so callers check it first. The bond list may be null
    // and then adds no lines.
    for (const std::shared_ptr<TQAtom> &atom : *structure.atoms()) {
        const TQAtomAppearance shown = atom->appearance();
        const VectorRec ortho = atom->orthoCoordinates();
        // 17 significant digits tell any two doubles apart and 9 any two floats, so equal text
        // means equal numbers, not merely close ones.
        values << QString::asprintf("atom %s site %d at %.17g %.17g %.17g colour %.9g %.9g %.9g radius %.17g "
                                    "plot %.17g styles %d %d visible %d selected %d material %.9g %d",
                                    qPrintable(atom->label()), placeOf(atom->site().get()), ortho.x, ortho.y, ortho.z,
                                    shown.color.components[0], shown.color.components[1], shown.color.components[2],
                                    shown.radius, shown.plotRadius, shown.sphereStyle, shown.polyStyle, shown.visible,
                                    shown.selected, shown.reflectivity.diffuse, shown.reflectivity.focus);
    }
    const TQBondArrayRef bonds = structure.bonds();
    for (const std::shared_ptr<TQBond> &bond : bonds ? *bonds : std::vector<std::shared_ptr<TQBond>>()) {
        const TQBondAppearance shown = bond->appearance();
        values << QString::asprintf("bond %d-%d rule %d style %d colours %.9g %.9g primary %d", placeOf(bond->atom1().get()),
                                    placeOf(bond->atom2().get()), placeOf(bond->spec().get()), shown.style,
                                    shown.color1.components[1], shown.color2.components[0], shown.isPrimaryBond);
    }
    return values;
}

// Thread count and arena threshold are settings outside the fixture that would carry over into
// later tests, so the fixture saves both and puts them back. GoogleTest runs TearDown even when an
// ASSERT has ended the test early.
class TQDocumentImporterLargeLists : public TQDocumentReaderTestEnvironment
{
protected:
    void TearDown() override
    {
        TQConcurrent::setMaximumThreadCount(m_threads);
        TQElementArena::setMinimumListLength(m_arenaLength);
    }

    // As a large document is read: every core, elements in arenas.
    static void readAsLarge()
    {
        // At least four threads are allowed even on a machine with fewer cores, so the parallel
        // reading is exercised there too.
        TQConcurrent::setMaximumThreadCount(std::max(4, QThread::idealThreadCount()));
        TQElementArena::setMinimumListLength(1);
    }
    // One element after another, each allocated alone.
    static void readOneByOne()
    {
        TQConcurrent::setMaximumThreadCount(1);
        TQElementArena::setMinimumListLength(TQElementArena::kMinimumListLength);
    }

    // The importer is gone when this returns, so the structure has to own everything it needs,
    // including any arena memory. Null stands for a failed import or for any number of structures
    // other than one.
    static std::shared_ptr<TQStructure> imported(const QByteArray &structure, bool hideErrors = true)
    {
        TQDocumentImporter importer;
        importer.setData(largeListDocument(structure));
        importer.setHideErrors(hideErrors);
        if (!importer.importData() || importer.structures().size() != 1)
            return nullptr;
        return importer.structures().front();
    }

    TQTestLogCapture log;
    TQAlertCapture alerts;

private:
    // Initialised when the fixture is constructed, before a test body can change either setting.
    const int m_threads = TQConcurrent::maximumThreadCount();
    const std::size_t m_arenaLength = TQElementArena::minimumListLength();
};

TEST_F(TQDocumentImporterLargeLists, ListsReadOnEveryCoreInArenasAsOneByOne)
{
    const QList<QByteArray> bondBlocks = largeListBondBlocks();
    const QByteArray crystal = largeListCrystal(largeListAtoms(), Writer::countedListPayload(kLargeListBonds, bondBlocks));

    readOneByOne();
    const std::shared_ptr<TQStructure> reference = imported(crystal);
    ASSERT_NE(reference, nullptr);
    // The lines are copied before the log is cleared, so the second import's lines can be compared
    // with these on their own.
    const QStringList failuresOneByOne = log.lines();
    log.clear();

    readAsLarge();
    // Taken while the reference structure is alive, so whatever that one holds is already part of
    // the baseline and the difference belongs to the second import.
    const std::int64_t slabsBefore = TQElementArena::slabBytesInUse();
    std::shared_ptr<TQStructure> large = imported(crystal);
    ASSERT_NE(large, nullptr);
    EXPECT_GT(TQElementArena::slabBytesInUse(), slabsBefore) << "the arenas were used";

    ASSERT_EQ(large->atoms()->size(), std::size_t(kLargeListAtoms));
    // 7000 bonds hold 73 multiples of 97 and 79 of 89, counting 0 in both. The next common
    // multiple, 8633, is out of range, so only bond 0 is counted twice: 73 + 79 - 1 = 151 broken
    // and 6849 kept.
    const int broken = kLargeListBonds / 97 + 1 + kLargeListBonds / 89 + 1 - 1; // i = 0 is both
    EXPECT_EQ(large->bonds()->size(), std::size_t(kLargeListBonds - broken));
    EXPECT_EQ(largeListValues(*large), largeListValues(*reference));
    EXPECT_EQ(large->atomZMax(), reference->atomZMax());
    EXPECT_EQ(large->atomZMin(), reference->atomZMin());
    EXPECT_EQ(log.lines(), failuresOneByOne);
    EXPECT_EQ(failuresOneByOne.count(QStringLiteral("decodeBondWithData: failed")), broken)
        << "each broken bond logged once";

    // Nothing else may still hold the structure or its atoms, or the slabs would stay in use and
    // the next check would fail.
    large.reset();
    EXPECT_EQ(TQElementArena::slabBytesInUse(), slabsBefore) << "the slabs go with the structure";
}

// The bonds' blocks are found while the atoms decode: a bond list that cannot
// be split or counts more blocks than it holds is refused as before, with the
// atoms read whole; a corrupt atom list still gives its alert.
TEST_F(TQDocumentImporterLargeLists, BadListsAreRefusedAlikeOnEveryCore)
{
    const QList<QByteArray> bondBlocks = largeListBondBlocks();
    QByteArray cutBonds = Writer::countedListPayload(kLargeListBonds, bondBlocks);
    cutBonds.chop(3);
    // The blocks are all intact and only the count is one too high, unlike the cut list, whose
    // last block loses its final three bytes.
    const QByteArray overcounted = Writer::countedListPayload(kLargeListBonds + 1, bondBlocks);
    const QByteArray atoms = largeListAtoms();
    QByteArray cutAtoms = atoms;
    cutAtoms.chop(5);

    const QByteArray bonds = Writer::countedListPayload(kLargeListBonds, bondBlocks);
    QList<QByteArray> atomBlocks;
    for (int i = 0; i < kLargeListAtoms; ++i)
        atomBlocks << Writer().addVector("FRAC", VectorRec(i, 0, 0)).data();
    // Blocks of a few bytes each: the list is walked before it is decoded.
    const QByteArray emptyRecords = Writer::countedListPayload(kLargeListAtoms, QList<QByteArray>(kLargeListAtoms));

    struct Case {
        const char *name;
        QByteArray crystal;
        int atoms; // -1: no atom list
    };
    // A count that is too high refuses the whole list, whereas one that is too low reads just that
    // many: 2999 atoms, with the last block ignored. The count 0xFFFFFFFF is followed by only 40
    // bytes, so it has to be refused on the size of the payload.
    const Case cases[] = {
        {"bond list cut short", largeListCrystal(atoms, cutBonds), kLargeListAtoms},
        {"bond count above its blocks", largeListCrystal(atoms, overcounted), kLargeListAtoms},
        {"atom list cut short", largeListCrystal(cutAtoms, bonds), -1},
        {"atom count above its blocks",
         largeListCrystal(Writer::countedListPayload(kLargeListAtoms + 1, atomBlocks), bonds), -1},
        {"atom count below its blocks",
         largeListCrystal(Writer::countedListPayload(kLargeListAtoms - 1, atomBlocks), bonds), kLargeListAtoms - 1},
        {"atom records left empty", largeListCrystal(emptyRecords, bonds), kLargeListAtoms},
        {"atom count of no room", largeListCrystal(Writer::uint32Bytes(0xFFFFFFFFu) + QByteArray(40, 'x'), bonds), -1},
    };
    for (const Case &c : cases) {
        readOneByOne();
        log.clear();
        // Alerts are never cleared between cases, so each case works with the increase since this
        // point.
        const qsizetype alertsBefore = alerts.alerts().size();
        const std::shared_ptr<TQStructure> reference = imported(c.crystal, false);
        const QStringList linesOneByOne = log.lines();
        const qsizetype alertsOneByOne = alerts.alerts().size() - alertsBefore;
        readAsLarge();
        log.clear();
        const std::shared_ptr<TQStructure> large = imported(c.crystal, false);
        ASSERT_NE(large, nullptr) << c.name;
        ASSERT_NE(reference, nullptr) << c.name;
        // A refused atom list must be null in both ways of reading. The comparison of values below
        // depends on this, since it dereferences the list.
        ASSERT_EQ(large->atoms() != nullptr, c.atoms >= 0) << c.name;
        ASSERT_EQ(reference->atoms() != nullptr, c.atoms >= 0) << c.name;
        if (c.atoms >= 0) {
            EXPECT_EQ(large->atoms()->size(), std::size_t(c.atoms)) << c.name;
            EXPECT_EQ(largeListValues(*large), largeListValues(*reference)) << c.name;
        }
        // Only a bad atom list raises an alert. The two damaged bond lists raise none, even though
        // errors are shown.
        EXPECT_EQ(alertsOneByOne, c.atoms >= 0 ? 0 : 1) << c.name;
        // The difference now covers both imports, so twice the first one's alerts means that the
        // second raised equally many.
        EXPECT_EQ(alerts.alerts().size() - alertsBefore, 2 * alertsOneByOne) << c.name;
        EXPECT_EQ(log.lines(), linesOneByOne) << c.name << ": the same lines in the same order";
        EXPECT_EQ(large->bonds() == nullptr, reference->bonds() == nullptr) << c.name;
        if (large->bonds() && reference->bonds()) {
            EXPECT_EQ(large->bonds()->size(), reference->bonds()->size()) << c.name;
        }
    }
}

} // namespace
