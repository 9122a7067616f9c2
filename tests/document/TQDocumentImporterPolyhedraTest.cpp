/*
 * Checks how polyhedron records become polyhedra tied to atoms of an already known structure. The
 * fixture gives the importer six atoms and some default settings, because a record names its atoms
 * by index only and takes from the context or its host what it does not store. Tests build binary
 * face lists with faceList, wrap them in records and compare the decoded faces with faces made
 * from the same atom objects. Beyond plain decoding they fix which damage is mended, which makes a
 * single polyhedron null, and which refuses a whole list.
 */
#include "document/TQDocumentImporter.h"

#include "model/TQAtom.h"
#include "structure/TQPolyhedron.h"
#include "tests/support/RecordMatchers.h"
#include "tests/document/TQDocumentReaderTestSupport.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Writer = TQTestRecordWriter;

// A face list: the face count, then per face its vertex count and indexes.
QByteArray faceList(std::initializer_list<std::initializer_list<std::int32_t>> faces)
{
    // All numbers are 32-bit integers in one run: the single face {0, 1, 2} is written as 1, 3, 0,
    // 1, 2.
    QByteArray bytes = int32s({std::int32_t(faces.size())});
    for (const auto &face : faces)
        bytes += int32s({std::int32_t(face.size())}) + int32s(face);
    return bytes;
}

// The importer holds the shared state: decoding resolves indexes and fills gaps from what SetUp
// stored in it, so the context has to be set before any record is read.
class TQDocumentImporterPolyhedra : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<std::shared_ptr<TQAtom>> atoms;
        for (int i = 0; i < 6; ++i) {
            auto atom = TQAtom::create();
            // Integer division places the atoms on six different corners of a unit cube; atom 5,
            // for example, lies at (1, 0, 1).
            atom->setOrthoCoordinates(VectorRec(i % 2, i / 2 % 2, i / 4));
            atom->setPolyStyle(5);
            // Red grows with the index, so a colour taken from a host shows which atom it came
            // from: atom 5 has 0.5.
            atom->setColor(ColorRec(0.1 * i, 0.2, 0.3, 1));
            atoms.push_back(atom);
        }
        TQDocumentImporter::StructureContext context;
        context.atoms = std::make_shared<const std::vector<std::shared_ptr<TQAtom>>>(std::move(atoms));
        context.polyFrameStyle = 3;
        context.polyFrameWidth = 2.5;
        importer.setStructureContext(context);
        importer.setPolyReflectivityRec(reflectivityRecMake(0.4, 0.5, 0.6, 70));
    }

    std::shared_ptr<TQAtom> atom(int index) const { return importer.structureContext().atoms->at(size_t(index)); }

    // Holds the importer's own atom objects, not equal copies, so comparing faces checks that the
    // decoder picked the very same atoms.
    TQPolyhedronFace face(std::initializer_list<int> indexes) const
    {
        TQPolyhedronFace atoms;
        for (int index : indexes)
            atoms.push_back(atom(index));
        return atoms;
    }

    std::shared_ptr<TQPolyhedron> polyhedron(const Writer &record) const
    {
        const QByteArray bytes = record.data();
        return importer.decodePolyhedronWithData(bytes);
    }

    // Four triangles over atoms 1 to 4 that close a solid: each of the six edges belongs to two
    // faces.
    const QByteArray tetrahedron = faceList({{1, 2, 3}, {1, 3, 4}, {1, 4, 2}, {2, 4, 3}});
    TQDocumentImporter importer;
};

TEST_F(TQDocumentImporterPolyhedra, APolyhedronTakesWhatItsRecordLacksFromItsHost)
{
    const auto hosted = polyhedron(Writer().addInt32("HOST", 5).addRecord("FACS", tetrahedron));
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(hosted->hostAtom(), atom(5));
    EXPECT_EQ(hosted->style(), 10) << "the host's old style code, mapped";
    EXPECT_THAT(hosted->color(), ColorEq(atom(5)->color()));
    EXPECT_EQ(hosted->frameStyle(), 3);
    EXPECT_EQ(hosted->frameWidth(), 2.5);
    // The record has no "TRNS", and neither the host nor the context was given a translucency, so
    // 0.5 is the decoder's own default.
    EXPECT_EQ(hosted->translucency(), 0.5);
    EXPECT_THAT(hosted->reflectivity(), ReflectivityEq(reflectivityRecMake(0.4, 0.5, 0.6, 70)));
    ASSERT_NE(hosted->faces(), nullptr);
    EXPECT_EQ(*hosted->faces(), TQFaceList({face({1, 2, 3}), face({1, 3, 4}), face({1, 4, 2}), face({2, 4, 3})}));
    // Without "CFGS" and "CEGS" these three are null, not empty lists.
    EXPECT_EQ(hosted->convexFaces(), nullptr);
    EXPECT_EQ(hosted->concaveFaceGroups(), nullptr);
    EXPECT_EQ(hosted->concaveFaceEdges(), nullptr);

    // The indexes just outside the valid range of 0 to 5. The polyhedron survives without a host,
    // but then style and colour have nothing to fall back on and are zero, alpha included.
    for (int host : {-1, 6}) {
        const auto alone = polyhedron(Writer().addInt32("HOST", host).addRecord("FACS", tetrahedron));
        EXPECT_EQ(alone->hostAtom(), nullptr);
        EXPECT_EQ(alone->style(), 0);
        EXPECT_THAT(alone->color(), ColorEq(ColorRec(0, 0, 0, 0)));
    }
}

TEST_F(TQDocumentImporterPolyhedra, StoredSettingsOverrideTheDefaults)
{
    const auto stored = polyhedron(Writer()
                                       .addInt32("HOST", 0)
                                       .addRecord("FACS", tetrahedron)
                                       .addInt32("STYL", 5)
                                       .addInt32("FSTY", 1)
                                       .addDouble("FWID", 0.75)
                                       .addDouble("TRNS", 0.2)
                                       .addLegacyColor("COLR", ColorRec(0, 0.5, 1, 0.5))
                                       .addReflectivity("REFL", reflectivityRecMake(1, 1, 1, 5)));
    EXPECT_EQ(stored->style(), 10);
    // The context says 3 for the frame style and 2.5 for the width; the stored 1 and 0.75 win.
    EXPECT_EQ(stored->frameStyle(), 1);
    EXPECT_EQ(stored->frameWidth(), 0.75);
    EXPECT_EQ(stored->translucency(), 0.2);
    // Atom 0 hosts this polyhedron and has another colour, so this one comes from the record.
    EXPECT_THAT(stored->color(), ColorEq(ColorRec(0, 0.5, 1, 0.5)));
    EXPECT_THAT(stored->reflectivity(), ReflectivityEq(reflectivityRecMake(1, 1, 1, 5)));
}

TEST_F(TQDocumentImporterPolyhedra, ConcaveGroupsSplitTheFacesAndEdgesAreKept)
{
    // The group count comes first, then a face list for each group; here one group with one face.
    const QByteArray groups = int32s({1}) + faceList({{0, 2, 3}});
    // Reads as two groups: the first has 2 edges, 0-2 and 2-3, the second has 1 edge, 4-9.
    const QByteArray edges = int32s({2, 2, 0, 2, 2, 3, 1, 4, 9});
    const auto concave = polyhedron(
        Writer().addRecord("FACS", faceList({{0, 1, 2}, {0, 2, 3}, {0, 2, 3}})).addRecord("CFGS", groups).addRecord(
            "CEGS", edges));
    ASSERT_NE(concave->convexFaces(), nullptr);
    // The face {0, 2, 3} is stored twice in "FACS" and named once in the group, and both copies
    // go.
    EXPECT_EQ(*concave->convexFaces(), TQFaceList({face({0, 1, 2})})) << "every equal face leaves";
    ASSERT_NE(concave->concaveFaceGroups(), nullptr);
    EXPECT_EQ(*concave->concaveFaceGroups(), TQFaceGroupList({TQFaceList({face({0, 2, 3})})}));
    ASSERT_NE(concave->concaveFaceEdges(), nullptr);
    // The second group's edge names atom 9, which is not there: it is left out.
    const TQEdgeGroupList expectedEdges = {{{atom(0), atom(2)}, {atom(2), atom(3)}}, {}};
    // The second group stays as an empty entry, so the groups keep their positions.
    EXPECT_EQ(*concave->concaveFaceEdges(), expectedEdges);
}

// Faces must be loops of three atoms or more that exist: anything less is
// dropped while reading, so nothing later reads atoms that are not there.
TEST_F(TQDocumentImporterPolyhedra, FacesOfTooFewOrMissingAtomsAreDropped)
{
    const auto mended = polyhedron(
        Writer().addRecord("FACS", faceList({{0, 1}, {0, 1, 99}, {}, {-1, 2, 3, 4}, {0, 1, 2, 3}})));
    ASSERT_NE(mended, nullptr);
    // Bad indexes are taken out first and the length is judged afterwards: {-1, 2, 3, 4} still has
    // three atoms and stays, while {0, 1, 99} is down to two and goes.
    EXPECT_EQ(*mended->faces(), TQFaceList({face({2, 3, 4}), face({0, 1, 2, 3})}));

    // In turn: faces left with too few atoms, a count of zero, a negative count, counts far beyond
    // the bytes that follow, and no bytes. Each has to end in null, even with a valid host.
    const QByteArray hopeless[] = {
        faceList({{0, 1}, {2, 77, 78}}),
        faceList({}),
        int32s({-4}),
        int32s({0x7FFFFFFF, 0x7FFFFFFF, 0, 1}),
        QByteArray(),
    };
    for (const QByteArray &faces : hopeless)
        EXPECT_EQ(polyhedron(Writer().addInt32("HOST", 0).addRecord("FACS", faces)), nullptr) << faces.toHex().toStdString();
    EXPECT_EQ(polyhedron(Writer().addInt32("HOST", 0)), nullptr) << "no faces at all";

    // A face list cut inside its third face keeps the two read whole.
    QByteArray cut = faceList({{0, 1, 2}, {1, 2, 3}, {2, 3, 4}});
    // Takes half of the last four-byte index, so the third face is incomplete.
    cut.chop(2);
    EXPECT_EQ(polyhedron(Writer().addRecord("FACS", cut))->faces()->size(), 2u);

    const QByteArray good = Writer().addRecord("FACS", tetrahedron).data();
    const QByteArray bad = Writer().addRecord("FACS", faceList({{0, 1}})).data();
    const auto list = importer.decodePolyhedraWithData(Writer::countedListPayload(3, {good, bad, good}));
    ASSERT_NE(list, nullptr);
    // A polyhedron without usable faces is left out of the list, and its neighbours stay.
    EXPECT_EQ(list->size(), 2u);
}

TEST_F(TQDocumentImporterPolyhedra, PolyhedronListsAreReadOrRefusedWhole)
{
    const QByteArray good = Writer().addRecord("FACS", tetrahedron).data();
    EXPECT_EQ(importer.decodePolyhedraWithData(std::nullopt), nullptr);
    // Two are declared but only one follows, so even the good one is not returned.
    EXPECT_EQ(importer.decodePolyhedraWithData(Writer::countedListPayload(2, {good})), nullptr);
    // The declared count decides: with zero the result is an empty list, not null, and the record
    // behind it is ignored. In the same way, a count of 1 takes only the first of two.
    EXPECT_TRUE(importer.decodePolyhedraWithData(Writer::countedListPayload(0, {good}))->empty());
    EXPECT_EQ(importer.decodePolyhedraWithData(Writer::countedListPayload(1, {good, good}))->size(), 1u);
}

} // namespace
