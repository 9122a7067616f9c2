/*
 * Checks the answers an importer gives straight from a document's bytes: formulae, structure
 * kinds, first-record values, animation settings and previews. Each test writes a small document
 * of tagged records, hands it over through importerOf and then asks its questions. Per-structure
 * records sit in the "STRS" block list in document order, while the document's own preview and the
 * "WINS" settings stand beside it. Much of the checking is about telling apart no value, an empty
 * or zero value, and a placeholder such as "?".
 */
#include "document/TQDocumentImporter.h"

#include "tests/document/TQDocumentReaderTestSupport.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

namespace {

using Writer = TQTestRecordWriter;

std::unique_ptr<TQDocumentImporter> importerOf(const Writer &document)
{
    auto importer = std::make_unique<TQDocumentImporter>();
    importer->setData(document.data());
    return importer;
}

// The fixtures give each preview its own width, so a list of widths shows which images came back
// and in what order. No value and an empty list both give an empty result here; a test that must
// tell them apart has to look at the optional itself.
QList<int> widthsOf(const std::optional<QList<QImage>> &images)
{
    QList<int> widths;
    if (images) {
        for (const QImage &image : *images)
            widths << image.width();
    }
    return widths;
}

TEST(TQDocumentImporterMetadata, FormulaeHaveOneEntryPerStructure)
{
    // The three records cover a structure without "CFOR", one with a readable formula, and one
    // whose two bytes do not read as text. The first and last still take a place in the answer, so
    // an index into the formulae is also an index into the structures.
    const auto importer = importerOf(Writer().addBlockList(
        "STRS", {Writer().addText("TYPE", QStringLiteral("Crystal")).data(),
                 Writer().addText("CFOR", QStringLiteral("Si1 O2")).data(),
                 Writer().addRecord("CFOR", QByteArray("\xff\xfe", 2)).data()}));
    EXPECT_EQ(importer->generateFormulaeStrings(), QStringList({"?", "Si1 O2", "?"}));
    // With no "STRS" at all there is no list, rather than an empty one.
    EXPECT_FALSE(importerOf(Writer().addInt32("FVER", 10))->generateFormulaeStrings().has_value());
}

TEST(TQDocumentImporterMetadata, FormulaDictionariesComeFromTheFormulaeGeneratedOnce)
{
    const auto importer = importerOf(Writer().addBlockList(
        "STRS", {Writer().addText("CFOR", QStringLiteral("Fe2 O3 ")).data(), Writer().data(),
                 Writer().addText("CFOR", QStringLiteral("Na Cl0.5 ")).data()}));
    // This first call generates the formulae and keeps them; the checks further down depend on it
    // coming before the data is replaced.
    const QList<TQFormulaDictionary> dictionaries = importer->formulaeDictionaries();
    ASSERT_EQ(dictionaries.size(), 3);
    EXPECT_EQ(dictionaries[0], TQFormulaDictionary({{"Fe", 2.0}, {"O", 3.0}}));
    EXPECT_TRUE(dictionaries[1].isEmpty()) << "\"?\" names no element";
    // An element without a number counts once, and fractions are kept: "Na Cl0.5 " gives Na 1.0
    // and Cl 0.5. The trailing space does no harm here and is still there in the strings
    // themselves.
    EXPECT_EQ(dictionaries[2], TQFormulaDictionary({{"Na", 1.0}, {"Cl", 0.5}}));
    EXPECT_EQ(importer->formulaeStrings(), QStringList({"Fe2 O3 ", "?", "Na Cl0.5 "}));

    // Kept: the document is not read again.
    importer->setData(QByteArray());
    EXPECT_EQ(importer->formulaeDictionaries().size(), 3);
    // Unlike generateFormulaeStrings, which gives no value for such a document, the dictionaries
    // come back as an empty list.
    EXPECT_TRUE(importerOf(Writer().addInt32("FVER", 10))->formulaeDictionaries().isEmpty());
}

TEST(TQDocumentImporterMetadata, StructureKindsAreLookedForUpToTheFirstRecordWithoutType)
{
    const auto typed = [](const char *type) { return Writer().addText("TYPE", QString::fromLatin1(type)).data(); };
    const auto importer =
        importerOf(Writer().addBlockList("STRS", {typed("Molecule"), Writer().data(), typed("Crystal")}));
    // The search meets "Molecule" first and ends at the second record, which has no "TYPE", so the
    // crystal in third place is not found.
    EXPECT_TRUE(importer->containsMolecule());
    EXPECT_FALSE(importer->containsCrystal());
    // The type is compared with regard to case.
    EXPECT_FALSE(importerOf(Writer().addBlockList("STRS", {typed("crystal")}))->containsCrystal());
    EXPECT_FALSE(importerOf(Writer())->containsMolecule());
}

TEST(TQDocumentImporterMetadata, FirstRecordReadsLookAtTheFirstStructureOnly)
{
    const auto importer = importerOf(
        Writer()
            .addInt32("FVER", 11) // newer than an import accepts: the metadata still reads
            .addBlockList("STRS",
                          {Writer()
                               .addTextList("KWRD", {QStringLiteral("quartz"), QStringLiteral("silicate")})
                               .addText("SPGR", QStringLiteral("P 32 2 1"))
                               .addDouble("DENS", 2.65)
                               .addRecord("NOTE", QByteArray("{\\rtf1\\ansi {\\b Quartz} notes}"))
                               .data(),
                           Writer().addDouble("CVOL", 113.0).data()}));
    EXPECT_EQ(importer->keywords(), QStringList({"quartz", "silicate"}));
    EXPECT_EQ(importer->spaceGroupString(), QStringLiteral("P 32 2 1"));
    EXPECT_DOUBLE_EQ(importer->density(), 2.65);
    // The first record has no "CVOL", so the answer is 0.0 although the second stores 113.0.
    EXPECT_EQ(importer->volume(), 0.0) << "later records are not consulted";
    ASSERT_TRUE(importer->notes().has_value());
    // The notes are stored as RTF; the string holds only their text, without the control words.
    EXPECT_EQ(importer->notes()->string(), QStringLiteral("Quartz notes"));
}

TEST(TQDocumentImporterMetadata, ATruncatedDocumentGivesEmptyAnswers)
{
    // "PREV" declares 100 bytes but only five follow. The damage comes after a complete "STRS"
    // block, yet the formula in that block is not given either: one bad record makes the whole
    // document unreadable.
    const auto importer = importerOf(Writer()
                                         .addBlockList("STRS", {Writer().addText("CFOR", QStringLiteral("C1")).data()})
                                         .addRecordDeclaringLength("PREV", 100, "short"));
    EXPECT_FALSE(importer->dataForFirstStructure().has_value());
    EXPECT_FALSE(importer->generateFormulaeStrings().has_value());
    EXPECT_FALSE(importer->keywords().has_value());
    EXPECT_EQ(importer->density(), 0.0);
    EXPECT_FALSE(importer->containsCrystal());
    EXPECT_FALSE(importer->structurePreviewsDataArrayWithMaxCount(0).has_value());
    double time = -1;
    bool loop = false;
    EXPECT_FALSE(importer->loadAnimationTimePerFrame_loopBack(time, loop));
}

TEST(TQDocumentImporterMetadata, AnimationSettingsNeedTheTimePerStructure)
{
    double time = -1;
    bool loop = false;
    // The loop setting alone is not enough. The call fails and leaves both variables as they were,
    // which the starting value of -1 makes visible.
    EXPECT_FALSE(importerOf(Writer().addContainer("WINS", Writer().addBool("ALBF", false)))
                     ->loadAnimationTimePerFrame_loopBack(time, loop));
    EXPECT_EQ(time, -1.0);
    EXPECT_FALSE(loop);

    EXPECT_TRUE(importerOf(Writer().addContainer("WINS", Writer().addDouble("ATPS", 2.5)))
                    ->loadAnimationTimePerFrame_loopBack(time, loop));
    EXPECT_EQ(time, 2.5);
    // A missing "ALBF" means looping, so the variable turns from false to true.
    EXPECT_TRUE(loop);
    // The variable is still true from the call before, so the false below can only come from the
    // stored setting.
    EXPECT_TRUE(importerOf(Writer().addContainer("WINS", Writer().addDouble("ATPS", 1).addBool("ALBF", false)))
                    ->loadAnimationTimePerFrame_loopBack(time, loop));
    EXPECT_FALSE(loop);
}

TEST(TQDocumentImporterMetadata, PreviewsComeDocumentFirstThenStructuresInOrder)
{
    // Passing no width leaves "PREV" out altogether, which is not the same as storing an
    // unreadable one.
    const auto structure = [](std::optional<int> width) {
        Writer record;
        record.addText("TYPE", QStringLiteral("Crystal"));
        if (width)
            record.addRecord("PREV", pngOfWidth(*width));
        return record.data();
    };
    const auto importer = importerOf(
        Writer()
            .addRecord("PREV", pngOfWidth(10))
            .addBlockList("STRS", {structure(std::nullopt), structure(11), structure(12), structure(13)}));
    EXPECT_TRUE(importer->hasDocumentPreview());
    EXPECT_EQ(widthsOf(importer->previewImages()), QList<int>({10, 11, 12, 13}));
    EXPECT_EQ(importer->previewImage()->width(), 10);
    EXPECT_EQ(importer->previewDataArray().size(), 4);
    // The maximum limits the structures' previews only. The document's own comes on top: 1 + 2 =
    // 3.
    EXPECT_EQ(importer->previewDataArrayWithMaxCount(2).size(), 3);
    EXPECT_EQ(importer->previewData(), pngOfWidth(10));
    EXPECT_EQ(widthsOf(importer->previewImagesWithMaxCount(20)), QList<int>({10, 11, 12, 13}));

    // The first structure with a preview, even after one without.
    const auto one = importer->structurePreviewsDataArrayWithMaxCount(1);
    ASSERT_TRUE(one.has_value());
    // Structures without a preview do not use up the count: the first has none, so the one allowed
    // comes from the second.
    EXPECT_EQ(*one, QList<QByteArray>({pngOfWidth(11)}));
    EXPECT_EQ(importer->firstStructurePreview()->width(), 11);
    EXPECT_EQ(importer->firstStructurePreviewData(), pngOfWidth(11));
    EXPECT_EQ(widthsOf(importer->structurePreviews()), QList<int>({11, 12, 13}));
}

TEST(TQDocumentImporterMetadata, UnreadablePreviewsAreSkippedAndTheIconStandsIn)
{
    const auto withoutPreviews = importerOf(Writer().addBlockList("STRS", {Writer().addText("TYPE", "Molecule").data()}));
    EXPECT_FALSE(withoutPreviews->hasDocumentPreview());
    // This is a list that is present and empty, not a missing value.
    EXPECT_EQ(withoutPreviews->previewImages(), QList<QImage>());
    const std::optional<QImage> icon = withoutPreviews->previewImage();
    ASSERT_TRUE(icon.has_value());
    EXPECT_FALSE(icon->isNull());
    EXPECT_EQ(*icon, withoutPreviews->iconImage());
    // The icon stands in for the image only; the raw data stays absent.
    EXPECT_FALSE(withoutPreviews->previewData().has_value());

    const auto broken = importerOf(Writer().addBlockList(
        "STRS", {Writer().addRecord("PREV", "not an image").data(), Writer().addRecord("PREV", pngOfWidth(7)).data()}));
    EXPECT_EQ(widthsOf(broken->structurePreviews()), QList<int>({7}));
    // Raw data is handed out undecoded, so the broken entry counts here while structurePreviews
    // leaves it out. The two lists can therefore differ in length.
    EXPECT_EQ(broken->structurePreviewsDataArray()->size(), 2);
    // The search stops at the first stored preview and does not go on to the readable one of width
    // 7.
    EXPECT_FALSE(broken->firstStructurePreview().has_value()) << "the first preview is no image";
}

} // namespace
