/*
 * Checks what a library object takes from a document on disc. Loading has two passes:
 * createPreview fills the previews, the image and the animation settings and posts a notice, while
 * loadMetadata fills the formulae, texts, crystal data and the multi-structure flag.
 * loadMetadata_andPreview_withGraphView can run both in one call. The tests write fixture
 * documents, load them, and then look at both what was set and what had to stay unset. Damaged,
 * missing and oversized files are covered, as are two threads loading the same object.
 */
#include "library/TQLibraryObject.h"

#include "platform/TQNotificationCenter.h"
#include "structure/TQStructure.h"
#include "tests/library/LibraryFixtureDocuments.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/TQTestLogCapture.h"

#include <gtest/gtest.h>

namespace {

// The test framework builds a new fixture for each test, so file names may repeat between tests
// without clashing. The folder lives as long as the fixture, which keeps the files in place while
// the leaves are loaded.
class TQLibraryObjectMetadata : public ::testing::Test
{
protected:
    QString pathOf(const QString &name) const { return m_folder.filePath(name); }

    // Writes the document first and then makes a leaf for its URL. The leaf is returned without a
    // load, so each test chooses the pass it wants to run.
    TQLibraryObjectRef leafFor(const QString &name, const LibraryFixtureDocument &document) const
    {
        return TQLibraryObject::createWithFileURL(writeLibraryFixtureDocument(pathOf(name), document));
    }

    // Counts the preview notices the object posts.
    int previewNoticesWhile(const TQLibraryObjectRef &object, const std::function<void()> &work)
    {
        // Declared before the observation, whose callback refers to it, so that it is destroyed
        // after the observation. The count is read as soon as work returns, so a notice posted
        // later would be missed.
        int notices = 0;
        TQNotificationObservation observation(TQNotificationCenter::defaultCenter(),
                                              TQNotificationCenter::defaultCenter().addObserver(
                                                  TQLibraryObject::previewGeneratedNotification, object.get(),
                                                  [&](const TQNotification &) { ++notices; }));
        work();
        return notices;
    }

private:
    QTemporaryDir m_folder;
};

// Each fixture preview has its own width, so the widths show which previews were kept and in what
// order. Unset previews and an empty list both give an empty result; tests that care about the
// difference ask images() directly.
QList<int> previewWidths(const TQLibraryObjectRef &object)
{
    QList<int> widths;
    for (const QImage &image : object->images().value_or(QList<QImage>()))
        widths << image.width();
    return widths;
}

// The type keeps the fixture's default, which is read back as a crystal.
LibraryFixtureStructure crystalWithPreview(const QString &formula, int previewWidth)
{
    LibraryFixtureStructure structure;
    structure.formula = formula;
    structure.previewWidth = previewWidth;
    return structure;
}

TEST_F(TQLibraryObjectMetadata, SeveralPreviewsWithoutADocumentPreviewAreAnimatedAsAStack)
{
    LibraryFixtureDocument document;
    document.structures = {crystalWithPreview("Si1 O2", 60), crystalWithPreview("Ti1 O2", 61),
                           crystalWithPreview("C1", 62)};
    // Both values differ from a new object's 0.1 and true, so the checks below cannot pass on
    // defaults.
    document.animationTimePerFrame = 0.25;
    document.animationLoopBack = false;
    const TQLibraryObjectRef leaf = leafFor("Polymorphs.tqdx", document);

    // One notice is expected for the whole pass, not one for each of the three previews.
    EXPECT_EQ(previewNoticesWhile(leaf, [&] { leaf->createPreview(); }), 1);
    EXPECT_EQ(previewWidths(leaf), QList<int>({60, 61, 62}));
    EXPECT_TRUE(leaf->useAnimation());
    EXPECT_DOUBLE_EQ(leaf->animationTimePerFrame(), 0.25);
    EXPECT_FALSE(leaf->animationLoopBackAndForth());
    EXPECT_EQ(leaf->image().size(), QSize(60, 40)) << "the stack is drawn on a canvas of the first preview's size";
    EXPECT_EQ(leaf->image(), TQLibraryObject::documentThumbnailWithImageArray(*leaf->images()));
    EXPECT_FALSE(leaf->isMultiStructure()) << "set by the metadata pass";

    leaf->loadMetadata();
    EXPECT_TRUE(leaf->isMultiStructure());
    EXPECT_EQ(leaf->numStructures(), 3);
}

TEST_F(TQLibraryObjectMetadata, ADocumentPreviewStandsAloneAndStopsTheAnimation)
{
    LibraryFixtureDocument document;
    document.structures = {crystalWithPreview("Si1 O2", 60), crystalWithPreview("Ti1 O2", 61)};
    // This width differs from both structure previews, so 90 can only come from the document's own
    // preview.
    document.documentPreviewWidth = 90;
    const TQLibraryObjectRef leaf = leafFor("Pair.tqdx", document);
    leaf->loadMetadata_andPreview_withGraphView(true, true, nullptr);
    EXPECT_EQ(previewWidths(leaf), QList<int>({90}));
    EXPECT_EQ(leaf->image().width(), 90);
    EXPECT_FALSE(leaf->useAnimation());
    // The document holds two structures, yet the flag stays off because the document preview
    // stands for the whole file. The three structures of the test before, without such a preview,
    // switch it on.
    EXPECT_FALSE(leaf->isMultiStructure());
    EXPECT_DOUBLE_EQ(leaf->animationTimePerFrame(), 0.1) << "no animation settings stored: kept";
    EXPECT_TRUE(leaf->animationLoopBackAndForth());
}

TEST_F(TQLibraryObjectMetadata, ACrystalGivesItsFormulaSpaceGroupDensityAndVolume)
{
    LibraryFixtureStructure salt;
    salt.formula = QStringLiteral("Na4 Cl4");
    salt.notes = QStringLiteral("Rock salt");
    salt.keywords = QStringList{"halide", "evaporite:marine"};
    salt.spaceGroup = QStringLiteral("F m -3 m");
    salt.density = 2.165;
    salt.volume = 179.4;
    LibraryFixtureDocument document;
    document.structures = {salt};
    const TQLibraryObjectRef leaf = leafFor("Halite.tqdx", document);
    leaf->loadMetadata();

    EXPECT_TRUE(leaf->containsCrystal());
    EXPECT_FALSE(leaf->containsMolecule());
    ASSERT_TRUE(leaf->formulaeDictionaries().has_value());
    // Stops the test here if the list is empty, since front() needs at least one entry.
    ASSERT_EQ(leaf->formulaeDictionaries()->size(), 1);
    const TQFormulaDictionary formula = leaf->formulaeDictionaries()->front();
    // The counts are kept as stored, 4 and 4, and are not reduced to 1 and 1 at this stage.
    EXPECT_EQ(formula, TQFormulaDictionary({{"Na", 4.0}, {"Cl", 4.0}}));
    // Expected through the same formatter that reduces the amounts, so this test fixes the route
    // and not the exact text.
    EXPECT_EQ(leaf->formulaString(), TQStructure::formulaStringWithDictionary_useRelativeAmounts(formula, true));
    EXPECT_EQ(leaf->spaceGroupString(), QStringLiteral("F m -3 m"));
    EXPECT_DOUBLE_EQ(leaf->density(), 2.165);
    EXPECT_DOUBLE_EQ(leaf->volume(), 179.4);
    ASSERT_TRUE(leaf->notes().has_value());
    EXPECT_EQ(leaf->notes()->string(), QStringLiteral("Rock salt"));
    EXPECT_EQ(leaf->keywords(), QStringList({"halide", "evaporite:marine"}));
    EXPECT_FALSE(leaf->images().has_value()) << "the metadata pass reads no previews";
}

TEST_F(TQLibraryObjectMetadata, AMoleculeKeepsNoSpaceGroupDensityOrVolume)
{
    LibraryFixtureStructure benzene;
    benzene.type = QStringLiteral("Molecule");
    benzene.formula = QStringLiteral("C6 H6");
    // These three values are written to the file on purpose: the checks below show that they are
    // dropped for a molecule, not that they were absent.
    benzene.spaceGroup = QStringLiteral("P 1");
    benzene.density = 0.87;
    benzene.volume = 10.0;
    LibraryFixtureDocument document;
    document.structures = {benzene};
    const TQLibraryObjectRef leaf = leafFor("Benzene.tqdx", document);
    leaf->loadMetadata();
    EXPECT_TRUE(leaf->containsMolecule());
    EXPECT_FALSE(leaf->spaceGroupString().has_value());
    EXPECT_EQ(leaf->density(), 0.0);
    EXPECT_EQ(leaf->volume(), 0.0);
    // The molecule's counts are not reduced to C1 H1, and the formatted text ends with a space
    // after the last element.
    EXPECT_EQ(leaf->formulaString(), QStringLiteral("C6 H6 "));
}

TEST_F(TQLibraryObjectMetadata, TextReadFromADocumentIsBounded)
{
    LibraryFixtureStructure flooded;
    flooded.formula = QStringLiteral("Si1 O2");
    flooded.notes = QString(TQLibraryObject::kMaximumNotesLength * 3, u'n');
    QStringList keywords;
    // Twice as many keywords as allowed, each four times too long, so both limits are exercised at
    // once. The letters run from a to z and start again, which makes the first keyword all a.
    for (int i = 0; i < TQLibraryObject::kMaximumKeywordCount * 2; ++i)
        keywords << QString(TQLibraryObject::kMaximumKeywordLength * 4, QChar(u'a' + i % 26));
    flooded.keywords = keywords;
    flooded.spaceGroup = QString(10000, u'P');
    LibraryFixtureDocument document;
    document.structures = {flooded};
    const TQLibraryObjectRef leaf = leafFor("Flooded.tqdx", document);
    leaf->loadMetadata();

    ASSERT_TRUE(leaf->notes().has_value());
    EXPECT_EQ(leaf->notes()->length(), TQLibraryObject::kMaximumNotesLength);
    ASSERT_TRUE(leaf->keywords().has_value());
    EXPECT_EQ(leaf->keywords()->size(), TQLibraryObject::kMaximumKeywordCount);
    // An overlong keyword is cut to the limit and kept, not discarded.
    EXPECT_EQ(leaf->keywords()->front(), QString(TQLibraryObject::kMaximumKeywordLength, u'a'));
    EXPECT_EQ(leaf->spaceGroupString(), QString(TQLibraryObject::kMaximumSpaceGroupLength, u'P'));
}

TEST_F(TQLibraryObjectMetadata, ADamagedDocumentGivesAnEmptyPreviewListAndStillPostsTheNotice)
{
    const TQLibraryObjectRef leaf = TQLibraryObject::createWithFileURL(
        writeLibraryFixtureFile(pathOf("Broken.tqdx"), QByteArray("not a document")));
    // Gives the object an image beforehand, so the null image at the end shows that a failed read
    // clears the old one.
    leaf->setImage(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(previewNoticesWhile(leaf, [&] { leaf->createPreview(); }), 1);
    // A list that is set but empty records that the previews were tried and none were found; an
    // unset one means that nothing was read.
    ASSERT_TRUE(leaf->images().has_value());
    EXPECT_TRUE(leaf->images()->isEmpty());
    EXPECT_TRUE(leaf->image().isNull());
}

TEST_F(TQLibraryObjectMetadata, ObjectsThatAreNoReadableStructureAreLeftAlone)
{
    const TQLibraryObjectRef text =
        TQLibraryObject::createWithFileURL(writeLibraryFixtureFile(pathOf("Readme.txt"), QByteArray("hello")));
    const TQLibraryObjectRef picture =
        TQLibraryObject::createWithFileURL(writeLibraryFixtureFile(pathOf("Photo.png"), libraryFixturePNG(10)));
    const TQLibraryObjectRef folder = TQLibraryObject::createFolder("Folder");
    // With a URL of an existing directory, the folder cannot be passed over just because it has no
    // URL.
    folder->setFileURL(QUrl::fromLocalFile(pathOf("")));
    const TQLibraryObjectRef missing = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile(pathOf("Gone.tqdx")));
    for (const TQLibraryObjectRef &object : {text, picture, folder, missing}) {
        SCOPED_TRACE(object->title().toStdString());
        // A mark that a metadata pass would overwrite. If it survives, the object was not touched.
        object->setDensity(1.5);
        EXPECT_EQ(
            previewNoticesWhile(object, [&] { object->loadMetadata_andPreview_withGraphView(true, true, nullptr); }),
            0);
        EXPECT_FALSE(object->images().has_value());
        EXPECT_FALSE(object->formulaeDictionaries().has_value());
        EXPECT_DOUBLE_EQ(object->density(), 1.5);
    }
}

TEST_F(TQLibraryObjectMetadata, ConcurrentLoadsOfOneObjectLeaveBothGroupsComplete)
{
    LibraryFixtureDocument document;
    document.structures = {crystalWithPreview("Na1 Cl1", 50), crystalWithPreview("K1 Cl1", 51)};
    const TQLibraryObjectRef leaf = leafFor("Chlorides.tqdx", document);
    std::thread previews([&] {
        for (int i = 0; i < 20; ++i)
            leaf->createPreview();
    });
    for (int i = 0; i < 20; ++i) {
        leaf->loadMetadata();
        // Copied once, so the three conditions below judge the same state even if the other thread
        // replaces the list in between.
        const auto images = leaf->images();
        // A list with one entry would mean that a half-built result had become visible. Unset,
        // empty and complete lists are accepted.
        EXPECT_TRUE(!images || images->isEmpty() || images->size() == 2);
    }
    // Must come before the final checks, which expect finished results, and before the thread
    // object is destroyed, since destroying a joinable thread ends the program.
    previews.join();
    EXPECT_EQ(previewWidths(leaf), QList<int>({50, 51}));
    EXPECT_EQ(leaf->numStructures(), 2);
}

// The loader runs on the library's background threads, where anything
// thrown would end the program: a file too large to read (30 GB, a hole on
// the disc), a zero-filled one, and a document whose notes need more memory
// than is left each leave the object as it was, and the loader returns.
TEST_F(TQLibraryObjectMetadata, FilesTooLargeDamagedOrBeyondTheFreeMemoryLeaveTheObjectAsItWas)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops the process on a failed allocation instead of throwing";
#endif
    // In this style the child process starts the test program anew and runs this test from its
    // beginning, instead of continuing from a fork that may have lost threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Resizing an empty file sets its length without writing any data, so the disc space is not
    // really used where the file system supports holes. The file is closed when the lambda
    // returns, before the leaf is loaded.
    const auto sparseFile = [this](const QString &name, qint64 size) {
        QFile file(pathOf(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
        return TQLibraryObject::createWithFileURL(QUrl::fromLocalFile(file.fileName()));
    };
    // The cast comes before the shift because 30 << 30 does not fit in a 32-bit int.
    const TQLibraryObjectRef huge = sparseFile(QStringLiteral("Huge.tqdx"), qint64(30) << 30);
    const TQLibraryObjectRef zeroed = sparseFile(QStringLiteral("Zeroed.tqdx"), qint64(2) << 30);
    LibraryFixtureStructure wordy = crystalWithPreview("Si1 O2", 20);
    // 24 << 20 is about 25 million characters. At two bytes each, the string alone takes 48 MiB of
    // the 96 MiB asked for below, before the loader makes any further copies.
    wordy.notes = QString(24 << 20, u'w');
    LibraryFixtureDocument document;
    document.structures = {wordy};
    const TQLibraryObjectRef notes = leafFor("Wordy.tqdx", document);
    // The block runs in a child process, so neither the memory limit nor the exit reaches the
    // other tests. Failed expectations in the child would not be reported by the parent, so the
    // outcome is gathered in a flag and returned as the exit code.
    EXPECT_EXIT(
        {
            TQTestLogCapture log;
            address_space_limit::leaveRoomFor(96ul << 20);
            bool untouched = true;
            for (const TQLibraryObjectRef &object : {huge, zeroed, notes}) {
                object->setDensity(1.5);
                object->loadMetadata();
                // Both halves are needed: the density shows that nothing was reset, and the
                // missing notes show that nothing was half loaded.
                untouched = untouched && object->density() == 1.5 && !object->notes();
            }
            huge->createPreview();
            untouched = untouched && !huge->images();
            const bool said = log.contains(QStringLiteral("TQLibraryObject: not enough memory to read Wordy.tqdx"));
            std::exit(untouched && said ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
