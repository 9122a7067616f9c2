/*
 * Sends vector, colour, reflectivity and matrix records through keyed archives, variant maps and
 * user defaults, and compares what comes back with the constants below. A coder is handed to an
 * object's encode and decode methods, so the archive checks run as closures inside a RecordHolder,
 * which archiveRoundTrip writes and then decodes again. The dictionary and defaults tests share
 * one set of setters, applied to a QVariantMap or to a TQUserDefaults. A material comes back from
 * those two stores rounded to 32-bit floats, while the archive keeps its doubles, so the expected
 * value depends on the store.
 */
#include "foundation/RecordCoding.h"
#include "foundation/TQCalibratedRGBColor.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQUserDefaults.h"
#include "tests/support/RecordMatchers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A coding object whose archive holds whatever the test writes into it.
class RecordHolder : public TQCodingObject
{
public:
    // The factory table in archiveRoundTrip is keyed by this same name, so the two have to change
    // together.
    TQ_CODING_CLASS(RecordHolder)
    std::function<void(TQKeyedArchiver &)> write;
    // Stays empty on the holder that gets archived; the factory in archiveRoundTrip sets it on the
    // decoded one.
    std::function<void(TQKeyedUnarchiver &)> read;
    // The writer has to be set before archiving, since calling an empty std::function throws
    // std::bad_function_call.
    void encodeWithCoder(TQKeyedArchiver &coder) const override { write(coder); }
    void initWithCoder(TQKeyedUnarchiver &coder) override
    {
        // An empty reader would throw when called, so a holder without one simply decodes nothing.
        if (read)
            read(coder);
    }
};

// Writes with the given writer, then decodes the archive with the given reader.
void archiveRoundTrip(std::function<void(TQKeyedArchiver &)> write, std::function<void(TQKeyedUnarchiver &)> read)
{
    auto holder = std::make_shared<RecordHolder>();
    holder->write = std::move(write);
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(holder);
    // The reader is not part of the archive, so the factory puts it into the new holder before
    // initWithCoder needs it. The lambda keeps its own copy of the reader.
    TQKeyedUnarchiver unarchiver(data, {{QStringLiteral("RecordHolder"), [read] {
                                           auto decoded = std::make_shared<RecordHolder>();
                                           decoded->read = read;
                                           return std::static_pointer_cast<TQCodingObject>(decoded);
                                       }}});
    // The reader's expectations run inside this call. If decoding failed before reaching them,
    // they would be skipped without a trace, and this assertion is what makes the test fail.
    ASSERT_TRUE(unarchiver.decodeRootObject<RecordHolder>()) << unarchiver.error().toStdString();
}

// Values such as 0.1 and 1.0 / 3.0 have no exact binary form, so a detour through a 32-bit float
// changes them and shows up in a comparison of doubles.
const VectorRec kVector(1.5, -2.0, 0.1);
const ColorRec kColor(0.1, 0.25, 1.0 / 3.0, 0.7);
const ReflectivityRec kMaterial = reflectivityRecMake(0.3, 0.6, 0.9, 40);
// The arguments run row by row: -4 is m21 and 1e-9 is m33, the two members the archive test reads
// by their own keys.
const MatrixRec kMatrix(0.1, 2, 3, -4, 5.5, 6, 7, 8, 1e-9);

// Gives the material expected from a dictionary: each coefficient is narrowed to float and widened
// again, so 0.3 becomes about 0.300000012. The focus is passed on as it is.
ReflectivityRec roundedToFloats(ReflectivityRec material)
{
    return reflectivityRecMake(float(material.ambient), float(material.diffuse), float(material.specular), material.focus);
}

// Compares with == and no tolerance, so float rounding is not hidden. The expected material must
// have gone through the same conversions as the actual one.
MATCHER_P(MaterialEq, expected, "")
{
    return arg.ambient == expected.ambient && arg.diffuse == expected.diffuse && arg.specular == expected.specular &&
           arg.focus == expected.focus;
}

// Reading the records back proves only that encoder and decoder agree with each other. The single
// keys read afterwards pin the names in the archive, so a suffix renamed on both sides still fails
// here.
TEST(RecordCoding, ArchiveRoundTripUnderSuffixedKeys)
{
    archiveRoundTrip(
        [](TQKeyedArchiver &coder) {
            encodeVectorRec(coder, QStringLiteral("V"), kVector);
            encodeColorRec(coder, QStringLiteral("C"), kColor);
            encodeReflectivityRec(coder, QStringLiteral("R"), kMaterial);
            encodeMatrixRec(coder, QStringLiteral("M"), kMatrix);
        },
        [](TQKeyedUnarchiver &coder) {
            EXPECT_THAT(decodeVectorRec(coder, QStringLiteral("V")), VectorEq(kVector));
            EXPECT_THAT(decodeColorRec(coder, QStringLiteral("C")), ColorEq(kColor));
            EXPECT_THAT(decodeReflectivityRec(coder, QStringLiteral("R")), MaterialEq(kMaterial));
            // A tolerance of 0.0 makes this an exact comparison, which matters for the 1e-9 in the
            // last place.
            EXPECT_THAT(decodeMatrixRec(coder, QStringLiteral("M")), MatrixNear(kMatrix, 0.0));

            // One scalar per member under the key and its suffix.
            EXPECT_EQ(coder.decodeDoubleForKey(QStringLiteral("V.y")), -2.0);
            EXPECT_EQ(coder.decodeDoubleForKey(QStringLiteral("C.alpha")), 0.7);
            EXPECT_EQ(coder.decodeDoubleForKey(QStringLiteral("R.specular")), 0.9);
            // The focus is read with the 32-bit integer decoder, the other members with the double
            // decoder.
            EXPECT_EQ(coder.decodeInt32ForKey(QStringLiteral("R.focus")), 40);
            EXPECT_EQ(coder.decodeDoubleForKey(QStringLiteral("M.m21")), -4.0);
            EXPECT_EQ(coder.decodeDoubleForKey(QStringLiteral("M.m33")), 1e-9);
            // An absent key reads as zero, so only containsValueForKey can tell that nothing was
            // stored under the bare key.
            EXPECT_FALSE(coder.containsValueForKey(QStringLiteral("V")));

            // Keys never written read as zero.
            EXPECT_THAT(decodeVectorRec(coder, QStringLiteral("Absent")), VectorEq(vectorRecZero()));
            EXPECT_THAT(decodeColorRec(coder, QStringLiteral("Absent")), ColorEq(ColorRec()));
            EXPECT_THAT(decodeReflectivityRec(coder, QStringLiteral("Absent")), MaterialEq(ReflectivityRec()));
            EXPECT_THAT(decodeMatrixRec(coder, QStringLiteral("Absent")), MatrixNear(MatrixRec(), 0.0));
        });
}

// The layout differs by record: a vector and a material spread over suffixed keys, while a colour
// is one archive under the bare key.
TEST(RecordCoding, DictionaryRoundTrip)
{
    QVariantMap dictionary;
    setVectorRecInDictionary(dictionary, QStringLiteral("Direction"), kVector);
    setColorRecInDictionary(dictionary, QStringLiteral("SurfaceColor"), kColor);
    setReflectivityRecInDictionary(dictionary, QStringLiteral("Material"), kMaterial);

    // QVariantMap returns its keys in ascending order, not in order of insertion, so focus stands
    // before specular here. Comparing the whole list also catches any extra key.
    EXPECT_EQ(dictionary.keys(),
              QStringList({"Direction.x", "Direction.y", "Direction.z", "Material.ambient", "Material.diffuse",
                           "Material.focus", "Material.specular", "SurfaceColor"}));
    // The stored type is checked as well as the value, since a double converts to float on reading
    // without any notice.
    EXPECT_EQ(dictionary.value(QStringLiteral("Material.ambient")).typeId(), QMetaType::Float);
    EXPECT_EQ(dictionary.value(QStringLiteral("Material.focus")).typeId(), QMetaType::Int);
    EXPECT_EQ(dictionary.value(QStringLiteral("SurfaceColor")).typeId(), QMetaType::QByteArray);

    EXPECT_THAT(vectorRecFromDictionary(dictionary, QStringLiteral("Direction")), VectorEq(kVector));
    EXPECT_THAT(colorRecFromDictionary(dictionary, QStringLiteral("SurfaceColor")), ColorEq(kColor));
    // A material in a dictionary keeps 32-bit floats.
    EXPECT_THAT(reflectivityRecFromDictionary(dictionary, QStringLiteral("Material")),
                MaterialEq(roundedToFloats(kMaterial)));
    // As a float 0.3 becomes about 0.300000012, so this fails if the dictionary ever starts to
    // keep doubles.
    EXPECT_NE(reflectivityRecFromDictionary(dictionary, QStringLiteral("Material")).ambient, 0.3);

    EXPECT_THAT(vectorRecFromDictionary(dictionary, QStringLiteral("Absent")), VectorEq(vectorRecZero()));
    // An absent colour gives a default ColorRec, while an entry that cannot be read gives opaque
    // black, as the next test shows.
    EXPECT_THAT(colorRecFromDictionary(dictionary, QStringLiteral("Absent")), ColorEq(ColorRec()));
    EXPECT_THAT(reflectivityRecFromDictionary(dictionary, QStringLiteral("Absent")), MaterialEq(ReflectivityRec()));
}

TEST(RecordCoding, ColourFallbackAndBadEntries)
{
    // There is no entry under the bare key yet, so the colour is put together from its four
    // component keys. They mix doubles, a string and an integer: "0.6" must read as 0.6 and 1 as
    // 1.0.
    QVariantMap dictionary{{"SurfaceColor.red", 0.2}, {"SurfaceColor.green", 0.4},
                           {"SurfaceColor.blue", QStringLiteral("0.6")}, {"SurfaceColor.alpha", 1}};
    EXPECT_THAT(colorRecFromDictionary(dictionary, QStringLiteral("SurfaceColor")), ColorEq(ColorRec(0.2, 0.4, 0.6, 1.0)));

    // The archived colour wins over the fallback keys once present.
    setColorRecInDictionary(dictionary, QStringLiteral("SurfaceColor"), kColor);
    // The red of kColor is 0.1 and that of the component keys 0.2, so the result shows which
    // source was read.
    EXPECT_THAT(colorRecFromDictionary(dictionary, QStringLiteral("SurfaceColor")), ColorEq(kColor));

    // An entry that is no colour archive gives opaque black, not the fallback.
    const QByteArray otherArchive = TQKeyedArchiver::archivedDataWithRootObject(nullptr);
    // Covers bytes that are no archive, a well-formed archive whose root is null, and a value that
    // is no byte array. What counts is that the bare key has an entry, not that the entry can be
    // read.
    for (const QVariant &bad : {QVariant(QByteArray("not an archive")), QVariant(otherArchive), QVariant(3.5)}) {
        dictionary.insert(QStringLiteral("SurfaceColor"), bad);
        EXPECT_THAT(colorRecFromDictionary(dictionary, QStringLiteral("SurfaceColor")), ColorEq(ColorRec(0, 0, 0, 1)));
    }
}

TEST(RecordCoding, ArchivedColourObjectIsAKeyedArchive)
{
    // The bytes stored for a colour can also be opened by the general unarchiver, given the colour
    // class as the one to expect.
    const QByteArray data = TQCalibratedRGBColor::archivedDataWithColorRec(kColor);
    auto object = TQKeyedUnarchiver::unarchivedObjectOfClass<TQCalibratedRGBColor>(
        data, {TQCodingClass::of<TQCalibratedRGBColor>()});
    ASSERT_TRUE(object);
    EXPECT_THAT(object->colorRec(), ColorEq(kColor));
    // Half an archive gives no value at all rather than a partly filled colour.
    EXPECT_FALSE(TQCalibratedRGBColor::colorRecFromArchivedData(data.left(data.size() / 2)).has_value());
}

TEST(RecordCoding, UserDefaultsRoundTripSurvivesARestart)
{
    // Declared before the defaults objects, so it is destroyed after them and the folder is still
    // there while they are in use.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.ini"));
    {
        // The inner scope destroys this object before the file is opened again, so whatever the
        // second object reads must have reached the file by then.
        TQUserDefaults defaults(path);
        setVectorRecInDictionary(defaults, QStringLiteral("ViewDirection"), kVector);
        setColorRecInDictionary(defaults, QStringLiteral("BackgroundColor"), kColor);
        setReflectivityRecInDictionary(defaults, QStringLiteral("BondMaterial"), kMaterial);
        EXPECT_THAT(vectorRecFromDefaults(defaults, QStringLiteral("ViewDirection")), VectorEq(kVector));
        EXPECT_THAT(colorRecFromDefaults(defaults, QStringLiteral("BackgroundColor")), ColorEq(kColor));
        // The stored keys carry the same suffixes as in a dictionary.
        EXPECT_TRUE(defaults.hasStoredValueForKey(QStringLiteral("ViewDirection.z")));
        EXPECT_TRUE(defaults.hasStoredValueForKey(QStringLiteral("BondMaterial.focus")));
    }
    TQUserDefaults reopened(path);
    EXPECT_THAT(vectorRecFromDefaults(reopened, QStringLiteral("ViewDirection")), VectorEq(kVector));
    EXPECT_THAT(colorRecFromDefaults(reopened, QStringLiteral("BackgroundColor")), ColorEq(kColor));
    // The defaults object is passed straight to the dictionary reader, and the float rounding is
    // the same as for a map.
    EXPECT_THAT(reflectivityRecFromDictionary(reopened, QStringLiteral("BondMaterial")),
                MaterialEq(roundedToFloats(kMaterial)));
}

TEST(RecordCoding, UserDefaultsReadRegisteredFactoryValues)
{
    QTemporaryDir folder;
    TQUserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    // Built with the same setters as stored values, so factory values have the layout the readers
    // expect. Nothing is set on the defaults object itself, so the registration is the only
    // source.
    QVariantMap factory;
    setColorRecInDictionary(factory, QStringLiteral("SurfaceColor"), kColor);
    setVectorRecInDictionary(factory, QStringLiteral("Axis"), kVector);
    // Only two of the four component keys exist. The missing green and blue read as 0, which gives
    // (1, 0, 0, 0.5).
    factory.insert(QStringLiteral("OldColor.red"), 1.0);
    factory.insert(QStringLiteral("OldColor.alpha"), 0.5);
    defaults.registerDefaults(factory);

    EXPECT_THAT(colorRecFromDefaults(defaults, QStringLiteral("SurfaceColor")), ColorEq(kColor));
    EXPECT_THAT(vectorRecFromDefaults(defaults, QStringLiteral("Axis")), VectorEq(kVector));
    EXPECT_THAT(colorRecFromDefaults(defaults, QStringLiteral("OldColor")), ColorEq(ColorRec(1, 0, 0, 0.5)));
    EXPECT_THAT(colorRecFromDefaults(defaults, QStringLiteral("Absent")), ColorEq(ColorRec()));
}

} // namespace
