/*
 * Checks that a structure recolours itself in place for a red/blue stereo frame and afterwards
 * gets its own colours back unchanged. The fixture fills a structure with three atoms, a bond, a
 * surface colour and a background in known colours. The stereo tests call
 * optimizeForRedBlueStereo, compare the stored colours with what stereoColorFromColor yields for
 * the same input, then call restoreFromRedBlueStereo and compare with the starting constants. The
 * two calls work as a pair around a frame, and several tests break that pairing or change the
 * model between them. The last test leaves stereo aside and covers the axes switch and the pushing
 * of materials to atoms, bonds and planes.
 */
#include "display/TQGradient.h"
#include "display/TQPlotSpecs.h"
#include "foundation/StereoColorRemap.h"
#include "foundation/TQReflectivity.h"
#include "model/TQLatticePlane.h"
#include "model/TQSite.h"
#include "model/TQUnitCellFrame.h"
#include "structure/TQCrystal.h"
#include "tests/structure/TQCrystalTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Compares without a tolerance, because a restore must hand back the saved numbers themselves.
// Colours recomputed by an inverse formula could differ by a rounding error and would fail here.
bool sameColor(const ColorRec &a, const ColorRec &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// Takes the colour by value, since stereoColorFromColor rewrites its argument and the shared
// constants must stay as they are. The expected colours thus come from the conversion itself: the
// tests settle which colours are converted and when, not whether the formula is right.
ColorRec remapped(ColorRec color, bool greyscale = false)
{
    stereoColorFromColor(color, greyscale);
    return color;
}

class TQStructureRedBlueStereoTest : public TQCrystalTestEnvironment
{
protected:
    void SetUp() override
    {
        TQCrystalTestEnvironment::SetUp();
        structure = TQStructure::create();
        shown = colouredAtom(true);
        // Same colour as the visible atoms, so visibility alone can explain a different result.
        hidden = colouredAtom(false);
        partner = colouredAtom(true);
        bond = bondBetween(shown, partner);
        // The two colours differ, so mixing up the bond's two ends on saving or restoring would
        // show.
        bond->setColor1(kOrange);
        bond->setColor2(kGreen);
        structure->setAtoms(makeObjectArray<TQAtom>({shown, hidden, partner}));
        structure->setBonds(makeObjectArray<TQBond>({bond}));
        structure->setSurfaceColorRec(kGreen);
        structure->plotSpecs()->setBackColorRec(kBack);
    }

    static std::shared_ptr<TQAtom> colouredAtom(bool visible)
    {
        auto atom = TQAtom::create();
        atom->setColor(kOrange);
        atom->setVisible(visible);
        return atom;
    }

    static constexpr ColorRec kOrange{0.9, 0.5, 0.1, 1.0};
    // The one constant that is not opaque: because sameColor also compares alpha, a restore that
    // lost the 0.5 would fail.
    static constexpr ColorRec kGreen{0.2, 0.8, 0.3, 0.5};
    static constexpr ColorRec kBack{0.1, 0.2, 0.7, 1.0};

    std::shared_ptr<TQStructure> structure;
    std::shared_ptr<TQAtom> shown, hidden, partner;
    std::shared_ptr<TQBond> bond;
};

TEST_F(TQStructureRedBlueStereoTest, AFrameRemapsWhatIsShownAndTheRestoreBringsItBackExactly)
{
    structure->optimizeForRedBlueStereo(false);
    EXPECT_TRUE(structure->isOptimizedForRedBlueStereo());
    EXPECT_TRUE(sameColor(shown->color(), remapped(kOrange)));
    // Shows that the conversion really changes this orange; if it did not, the check above would
    // pass with nothing done.
    EXPECT_FALSE(sameColor(shown->color(), kOrange));
    EXPECT_TRUE(sameColor(hidden->color(), kOrange)) << "a hidden atom keeps its colour";
    EXPECT_TRUE(sameColor(bond->color2(), remapped(kGreen)));
    EXPECT_TRUE(sameColor(structure->surfaceColorRec(), remapped(kGreen)));
    EXPECT_TRUE(sameColor(structure->plotSpecs()->backColorRec(), remapped(kBack)));

    structure->restoreFromRedBlueStereo();
    EXPECT_FALSE(structure->isOptimizedForRedBlueStereo());
    for (const auto &atom : {shown, hidden, partner})
        EXPECT_TRUE(sameColor(atom->color(), kOrange));
    EXPECT_TRUE(sameColor(bond->color1(), kOrange));
    EXPECT_TRUE(sameColor(structure->surfaceColorRec(), kGreen));
    EXPECT_TRUE(sameColor(structure->plotSpecs()->backColorRec(), kBack));
}

TEST_F(TQStructureRedBlueStereoTest, GreyscaleRemapsToGrey)
{
    structure->optimizeForRedBlueStereo(true);
    EXPECT_TRUE(sameColor(shown->color(), remapped(kOrange, true)));
    // Equal red and blue is the sign of grey that does not rely on the helper; green is covered by
    // the full comparison above.
    EXPECT_DOUBLE_EQ(shown->color().red, shown->color().blue);
    structure->restoreFromRedBlueStereo();
    EXPECT_TRUE(sameColor(shown->color(), kOrange));
}

// The engine used to restore after frames it had not remapped for, and to
// remap again before restoring: the saved colours then overwrote the user's.
TEST_F(TQStructureRedBlueStereoTest, RemapAndRestorePairUp)
{
    structure->restoreFromRedBlueStereo();
    EXPECT_TRUE(sameColor(shown->color(), kOrange)) << "a restore without a remap changes nothing";
    EXPECT_TRUE(sameColor(structure->surfaceColorRec(), kGreen));
    EXPECT_TRUE(sameColor(structure->plotSpecs()->backColorRec(), kBack));

    structure->optimizeForRedBlueStereo(false);
    // The second call must neither convert the converted colours nor save them as the originals.
    // In the latter case the restore below would bring back remapped(kOrange) instead of kOrange.
    structure->optimizeForRedBlueStereo(false);
    EXPECT_TRUE(sameColor(shown->color(), remapped(kOrange))) << "not remapped twice";
    structure->restoreFromRedBlueStereo();
    EXPECT_TRUE(sameColor(shown->color(), kOrange)) << "the saved colours are still the user's";
    EXPECT_TRUE(sameColor(structure->surfaceColorRec(), kGreen));
    EXPECT_TRUE(sameColor(structure->plotSpecs()->backColorRec(), kBack));

    structure->restoreFromRedBlueStereo();
    EXPECT_TRUE(sameColor(shown->color(), kOrange)) << "a second restore changes nothing";
}

TEST_F(TQStructureRedBlueStereoTest, TheRestoreCoversExactlyWhatWasRemapped)
{
    structure->optimizeForRedBlueStereo(false);
    // Visibility changes during the frame: the restore still follows the remap.
    shown->setVisible(false);
    hidden->setVisible(true);
    hidden->setColor(kGreen); // the user's new colour for an atom not remapped
    structure->restoreFromRedBlueStereo();
    // This atom is hidden by now, so a restore that chose atoms by their present visibility would
    // leave it in its stereo colour.
    EXPECT_TRUE(sameColor(shown->color(), kOrange));
    // Nothing was saved for this atom, as it was hidden when the frame began. Writing any colour
    // back to it would wipe out the green set in the meantime.
    EXPECT_TRUE(sameColor(hidden->color(), kGreen));
}

TEST_F(TQStructureRedBlueStereoTest, TheBackgroundGradientAndAStructureWithoutSceneSettings)
{
    auto gradient = TQGradient::create();
    gradient->setStartColor(kOrange);
    // The specs keep this same gradient object, not a copy, which is why the change and its
    // undoing can be read through the local pointer.
    structure->plotSpecs()->setBackGradient(gradient);
    structure->optimizeForRedBlueStereo(false);
    EXPECT_TRUE(sameColor(gradient->startColor(), remapped(kOrange)));
    structure->restoreFromRedBlueStereo();
    EXPECT_TRUE(sameColor(gradient->startColor(), kOrange));

    structure->setPlotSpecs(nullptr);
    structure->optimizeForRedBlueStereo(false);
    // Without plot specs there is no background to save, so the slot holds a default ColorRec; a
    // value left over from the frame above would fail here.
    EXPECT_TRUE(sameColor(structure->saveBackColorRec(), ColorRec{}));
    structure->restoreFromRedBlueStereo();
    EXPECT_TRUE(sameColor(shown->color(), kOrange));
}

TEST_F(TQStructureRedBlueStereoTest, ACrystalAddsVisibleSitesPlanesAndAShownFrame)
{
    auto crystal = TQCrystal::create();
    auto site = TQSite::create();
    site->setColor(kOrange);
    site->setVisible(true);
    auto hiddenSite = TQSite::create();
    hiddenSite->setColor(kOrange);
    hiddenSite->setVisible(false);
    crystal->setSites(makeObjectArray<TQSite>({site, hiddenSite}));
    auto plane = TQLatticePlane::create();
    plane->setVisible(true);
    plane->setColorRec(kGreen);
    crystal->setLatticePlanes(makeObjectArray<TQLatticePlane>({plane}));
    const std::shared_ptr<TQUnitCellFrame> frame = crystal->cellFrame();
    frame->setShow(false);
    frame->setLineColor(QColor(200, 60, 20));
    // Read back instead of repeating the literal, so that the comparisons hold even if the setter
    // stores the colour in another form.
    const QColor lineColor = frame->lineColor();

    crystal->optimizeForRedBlueStereo(false);
    EXPECT_TRUE(sameColor(site->color(), remapped(kOrange)));
    EXPECT_TRUE(sameColor(hiddenSite->color(), kOrange));
    EXPECT_TRUE(sameColor(plane->colorRec(), remapped(kGreen)));
    EXPECT_EQ(frame->lineColor(), lineColor) << "a hidden frame keeps its colours";
    crystal->restoreFromRedBlueStereo();
    EXPECT_TRUE(sameColor(site->color(), kOrange));
    EXPECT_TRUE(sameColor(plane->colorRec(), kGreen));

    // Turning the frame on between two stereo frames shows that the choice is made anew at each
    // remap, not remembered from the first.
    frame->setShow(true);
    crystal->optimizeForRedBlueStereo(false);
    EXPECT_NE(frame->lineColor(), lineColor) << "a shown frame is remapped";
    crystal->restoreFromRedBlueStereo();
    EXPECT_EQ(frame->lineColor(), lineColor);
}

TEST_F(TQStructureRedBlueStereoTest, AxesSwitchAndMaterialPushes)
{
    structure->setAxesVisible(true);
    EXPECT_TRUE(structure->axesVisible());
    structure->setAxesVisible(false);
    EXPECT_FALSE(structure->axesVisible());

    auto material = std::make_shared<TQReflectivity>();
    material->setAmbient(0.25);
    material->setFocus(12);
    structure->setBondReflectivity(material);
    // Counting starts here, so setBondReflectivity above is not counted, whereas
    // setAtomReflectivity(nullptr) below falls inside the counted span.
    TQNoticeCounter replots(TQStructure::requiresReplotNotification, structure.get());
    structure->updateBondReflectivity();
    EXPECT_DOUBLE_EQ(bond->reflectivity().ambient, 0.25);
    EXPECT_EQ(bond->reflectivity().focus, 12);
    structure->setAtomReflectivity(nullptr);
    structure->updateAtomReflectivity();
    EXPECT_EQ(shown->reflectivity().focus, 0) << "no material pushes an all-zero one";
    structure->updatePlaneReflectivity();
    // Three notices match the three update calls, atoms, bonds and planes, which leaves none for
    // the setter that cleared the atom material.
    EXPECT_EQ(replots.count(), 3);
}

} // namespace
