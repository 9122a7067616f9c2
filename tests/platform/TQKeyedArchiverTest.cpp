/*
 * Checks that object graphs and single values survive being archived and decoded, and that bad
 * input ends in a null result with an error text. Three small classes make up the graphs: atoms
 * hold values, bonds point weakly to atoms, and a graph owns both and may own itself. The graph
 * tests archive a root, decode it with a list of allowed classes and compare what comes back. The
 * value tests drive an archiver and an unarchiver directly, without a root object.
 */
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <gtest/gtest.h>

namespace {

class Atom : public TQCodingObject
{
public:
    TQ_CODING_CLASS(Atom)
    QString label;
    double x = 0;

    void encodeWithCoder(TQKeyedArchiver &coder) const override
    {
        coder.encodeString(label, QStringLiteral("label"));
        coder.encodeDouble(x, QStringLiteral("x"));
    }
    // The keys have to match those of encodeWithCoder(): an absent key reads as a null string or 0
    // without an error, so a slip would lose the value silently.
    void initWithCoder(TQKeyedUnarchiver &coder) override
    {
        label = coder.decodeStringForKey(QStringLiteral("label"));
        x = coder.decodeDoubleForKey(QStringLiteral("x"));
    }
};

// A bond points to its atom without owning it. The reference is written conditionally, so after
// decoding it resolves only if the atom was also archived through a strong reference, here
// Graph::atoms.
class Bond : public TQCodingObject
{
public:
    TQ_CODING_CLASS(Bond)
    std::weak_ptr<Atom> atom;

    void encodeWithCoder(TQKeyedArchiver &coder) const override
    {
        coder.encodeConditionalObject(atom, QStringLiteral("atom"));
    }
    void initWithCoder(TQKeyedUnarchiver &coder) override
    {
        atom = coder.decodeObjectOfClass<Atom>(QStringLiteral("atom"));
    }
};

class Graph : public TQCodingObject
{
public:
    TQ_CODING_CLASS(Graph)
    std::vector<std::shared_ptr<Atom>> atoms;
    std::vector<std::shared_ptr<Bond>> bonds;
    std::shared_ptr<Graph> self; // a strong cycle back to the graph

    void encodeWithCoder(TQKeyedArchiver &coder) const override
    {
        coder.encodeObjectArray(atoms, QStringLiteral("atoms"));
        coder.encodeObjectArray(bonds, QStringLiteral("bonds"));
        coder.encodeObject(self, QStringLiteral("self"));
    }
    void initWithCoder(TQKeyedUnarchiver &coder) override
    {
        atoms = coder.decodeArrayOfObjectsOfClass<Atom>(QStringLiteral("atoms"));
        bonds = coder.decodeArrayOfObjectsOfClass<Bond>(QStringLiteral("bonds"));
        self = coder.decodeObjectOfClass<Graph>(QStringLiteral("self"));
    }
};

// Names each class that can occur in a graph, since one object of a class outside the list fails
// the whole decode.
TQCodingClassList allGraphClasses()
{
    return {TQCodingClass::of<Graph>(), TQCodingClass::of<Atom>(), TQCodingClass::of<Bond>()};
}

TEST(TQKeyedArchiver, WeakReferenceResolvesToTheStronglyArchivedObject)
{
    auto graph = std::make_shared<Graph>();
    auto atom = std::make_shared<Atom>();
    atom->label = QStringLiteral("Si1");
    atom->x = 0.25;
    auto bond = std::make_shared<Bond>();
    bond->atom = atom;
    // The bond comes first in the stream on purpose: its weak reference is met
    // before the atom is archived strongly.
    graph->bonds = {bond};
    graph->atoms = {atom};

    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(graph);
    QString error;
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<Graph>(data, allGraphClasses(), &error);
    ASSERT_TRUE(decoded) << error.toStdString();
    ASSERT_EQ(decoded->atoms.size(), 1u);
    ASSERT_EQ(decoded->bonds.size(), 1u);
    // Compares the pointers, so a second atom with equal values would not pass.
    EXPECT_EQ(decoded->bonds[0]->atom.lock(), decoded->atoms[0]);
    EXPECT_EQ(decoded->atoms[0]->label, QStringLiteral("Si1"));
    EXPECT_DOUBLE_EQ(decoded->atoms[0]->x, 0.25);
}

TEST(TQKeyedArchiver, WeakReferenceWithoutStrongOwnerDecodesAsNull)
{
    auto graph = std::make_shared<Graph>();
    // This atom stays alive while the graph is archived, so the null below comes from the missing
    // strong reference and not from an expired weak pointer.
    auto foreignAtom = std::make_shared<Atom>();
    auto bond = std::make_shared<Bond>();
    bond->atom = foreignAtom;
    graph->bonds = {bond};

    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<Graph>(
        TQKeyedArchiver::archivedDataWithRootObject(graph), allGraphClasses());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->bonds.size(), 1u);
    EXPECT_EQ(decoded->bonds[0]->atom.lock(), nullptr);
}

TEST(TQKeyedArchiver, ObjectReachableTwiceIsWrittenOnceAndCyclesEnd)
{
    auto graph = std::make_shared<Graph>();
    auto atom = std::make_shared<Atom>();
    // Two ways to meet an object again: the atom is listed twice and the graph holds itself.
    // Without a record of the objects already written, the second would recurse without end.
    graph->atoms = {atom, atom};
    graph->self = graph;

    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<Graph>(
        TQKeyedArchiver::archivedDataWithRootObject(graph), allGraphClasses());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->atoms.size(), 2u);
    EXPECT_EQ(decoded->atoms[0], decoded->atoms[1]);
    EXPECT_EQ(decoded->self, decoded);
    decoded->self.reset(); // break the cycle
    // The source graph holds itself as well; without both resets the reference counts never reach
    // zero and the graphs leak.
    graph->self.reset();
}

TEST(TQKeyedArchiver, ClassOutsideTheAllowedSetFailsCleanly)
{
    auto graph = std::make_shared<Graph>();
    graph->atoms = {std::make_shared<Atom>()};
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(graph);

    QString error;
    // The root's class is allowed and only the nested atom's is not, yet the result is null for
    // the whole graph, with the class named in the error.
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<Graph>(
        data, {TQCodingClass::of<Graph>(), TQCodingClass::of<Bond>()}, &error);
    EXPECT_EQ(decoded, nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("Atom"))) << error.toStdString();
}

TEST(TQKeyedArchiver, RootOfAnotherKindFailsCleanly)
{
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(std::make_shared<Atom>());
    QString error;
    // Atom is on the allowed list, so what refuses it is the requested root type, Graph.
    EXPECT_EQ(TQKeyedUnarchiver::unarchivedObjectOfClass<Graph>(data, allGraphClasses(), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST(TQKeyedArchiver, GarbageAndTruncatedDataFailWithoutCrashing)
{
    const QByteArray good = TQKeyedArchiver::archivedDataWithRootObject(std::make_shared<Graph>());
    // Four kinds of bad input: nothing, plain text, the first half of a good archive, and valid
    // CBOR that is a number instead of an archive.
    const QList<QByteArray> inputs = {QByteArray(), QByteArray("not cbor at all"), good.left(good.size() / 2),
                                      QCborValue(42).toCbor()};
    for (const QByteArray &input : inputs) {
        QString error;
        EXPECT_EQ(TQKeyedUnarchiver::unarchivedObjectOfClass<Graph>(input, allGraphClasses(), &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(TQKeyedArchiver, OnlyDataThatParsesWholeGivesACborValue)
{
    EXPECT_EQ(TQKeyedUnarchiver::cborValueWithData(QCborValue(QCborMap{{QStringLiteral("a"), 1}}).toCbor()),
              QCborValue(QCborMap{{QStringLiteral("a"), 1}}));
    // A map of four entries cut after its first key: what Qt makes of it
    // crashes when a key is looked up.
    for (const QByteArray &damaged : {QByteArray("\xa4\x36", 2), QByteArray("\x82\x01", 2), QByteArray()}) {
        EXPECT_FALSE(TQKeyedUnarchiver::cborValueWithData(damaged).has_value()) << damaged.toHex().toStdString();
        EXPECT_EQ(TQKeyedUnarchiver::unarchivedObjectOfClass<Graph>(damaged, allGraphClasses()), nullptr);
    }
}

TEST(TQKeyedArchiver, ReferenceOutOfRangeFailsCleanly)
{
    QCborMap top;
    // A reference is a tagged index into $objects. That array gets one entry below, so index 0 is
    // the only one in range and 99 is past it.
    top.insert(QStringLiteral("root"), QCborValue(QCborTag(TQKeyedArchiver::kObjectReferenceTag), QCborValue(99)));
    QCborMap archive;
    archive.insert(QStringLiteral("$archiver"), QStringLiteral("TQKeyedArchiver"));
    archive.insert(QStringLiteral("$top"), top);
    archive.insert(QStringLiteral("$objects"), QCborArray{QCborValue()});
    QString error;
    EXPECT_EQ(TQKeyedUnarchiver::unarchivedObjectOfClass<Graph>(archive.toCborValue().toCbor(), allGraphClasses(), &error),
              nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("out of range")));
}

TEST(TQKeyedArchiver, ScalarsRoundTripAndAbsentKeysReadAsDefaults)
{
    TQKeyedArchiver archiver;
    archiver.encodeBool(true, QStringLiteral("bool"));
    archiver.encodeInt32(-7, QStringLiteral("int32"));
    // 2^40 does not fit in 32 bits, so a narrowing on the way would show; Q_INT64_C makes the
    // shift itself a 64-bit one.
    archiver.encodeInt64(Q_INT64_C(1) << 40, QStringLiteral("int64"));
    archiver.encodeDouble(2.5, QStringLiteral("double"));
    archiver.encodeString(QStringLiteral("Å"), QStringLiteral("string"));
    archiver.encodeData(QByteArray("\x00\x01", 2), QStringLiteral("data"));
    archiver.encodeVariant(QVariantList{1, QStringLiteral("two")}, QStringLiteral("array"));
    archiver.encodeVariant(QVariantMap{{QStringLiteral("k"), 3.5}}, QStringLiteral("dictionary"));
    // With a null root the archive still holds the values encoded under top-level keys, and the
    // unarchiver reads them by the same keys. No stored object is decoded, so its list of classes
    // can be empty.
    const QByteArray data = archiver.encodedDataWithRootObject(nullptr);

    TQKeyedUnarchiver unarchiver(data, {});
    EXPECT_FALSE(unarchiver.hasError());
    EXPECT_TRUE(unarchiver.decodeBoolForKey(QStringLiteral("bool")));
    EXPECT_EQ(unarchiver.decodeInt32ForKey(QStringLiteral("int32")), -7);
    EXPECT_EQ(unarchiver.decodeInt64ForKey(QStringLiteral("int64")), Q_INT64_C(1) << 40);
    EXPECT_EQ(unarchiver.decodeDoubleForKey(QStringLiteral("double")), 2.5);
    EXPECT_EQ(unarchiver.decodeStringForKey(QStringLiteral("string")), QStringLiteral("Å"));
    EXPECT_EQ(unarchiver.decodeDataForKey(QStringLiteral("data")), QByteArray("\x00\x01", 2));
    EXPECT_EQ(unarchiver.decodeVariantForKey(QStringLiteral("array")).toList(),
              (QVariantList{1, QStringLiteral("two")}));
    EXPECT_EQ(unarchiver.decodeVariantForKey(QStringLiteral("dictionary")).toMap().value(QStringLiteral("k")), 3.5);

    // A default alone does not tell an absent key from a stored false, 0 or null string;
    // containsValueForKey() does.
    EXPECT_FALSE(unarchiver.containsValueForKey(QStringLiteral("missing")));
    EXPECT_FALSE(unarchiver.decodeBoolForKey(QStringLiteral("missing")));
    EXPECT_EQ(unarchiver.decodeInt32ForKey(QStringLiteral("missing")), 0);
    EXPECT_EQ(unarchiver.decodeDoubleForKey(QStringLiteral("missing")), 0.0);
    EXPECT_TRUE(unarchiver.decodeStringForKey(QStringLiteral("missing")).isNull());
    // A value of another kind reads as the default too.
    EXPECT_TRUE(unarchiver.decodeStringForKey(QStringLiteral("double")).isNull());
    EXPECT_EQ(unarchiver.decodeObjectOfClass<Atom>(QStringLiteral("missing")), nullptr);
    EXPECT_FALSE(unarchiver.hasError());
}

TEST(TQKeyedArchiver, ScalarReadAsObjectFailsTheDecode)
{
    TQKeyedArchiver archiver;
    archiver.encodeDouble(1.0, QStringLiteral("atom"));
    TQKeyedUnarchiver unarchiver(archiver.encodedDataWithRootObject(nullptr), allGraphClasses());
    // A missing key gives null without an error, but a number under the key is a failure. Null
    // alone does not tell the two apart, so hasError() has to be asked.
    EXPECT_EQ(unarchiver.decodeObjectOfClass<Atom>(QStringLiteral("atom")), nullptr);
    EXPECT_TRUE(unarchiver.hasError());
}

} // namespace
