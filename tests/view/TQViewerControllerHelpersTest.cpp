// The viewer's helpers that need no window: the inspector's colours from a
// structure's preview, its notes restyled, and the legend's atom rows.
#include "model/TQAtom.h"
#include "structure/TQMolecule.h"
#include "structure/TQStructureArrays.h"
#include "view/TQViewerController.h"

#include <QApplication>

#include <cmath>

#include <gtest/gtest.h>

namespace viewer_helpers_test {

// Fills the whole 40 by 30 preview with one grey, so the edge the colours are taken from has that
// same level wherever it is sampled.
std::shared_ptr<TQMolecule> viewerHelpersMoleculeWithPreviewGrey(double grey)
{
    auto molecule = TQMolecule::create();
    QImage preview(40, 30, QImage::Format_ARGB32);
    preview.fill(QColor::fromRgbF(float(grey), float(grey), float(grey)));
    molecule->setPreviewImage(preview);
    return molecule;
}

// A damaged stored time per file never starts a timer that fires without
// pause, nor one that overflows.
TEST(ViewerPresentation, TheTimePerFileGivesAUsableInterval)
{
    struct Case {
        double seconds;
        int milliseconds;
    };
    // Zero, negative, NaN and infinite times fall back to 6 seconds. Usable times are multiplied
    // by 1000, so 2.25 gives 2250. The result is then held in a range: 1.0e-6 s would be 0.001 ms
    // and becomes 1, while 1.0e12 s is cut to 86400000 ms, which is one day.
    const Case cases[] = {{6.0, 6000},     {0.5, 500},       {2.25, 2250},
                          {0.0, 6000},     {-3.0, 6000},     {std::nan(""), 6000},
                          {1.0e-6, 1},     {1.0e12, 86400000}, {INFINITY, 6000}};
    for (const Case &c : cases)
        EXPECT_EQ(TQViewerController::presentationIntervalMillisecondsForTimePerFile(c.seconds), c.milliseconds)
            << c.seconds;
}

TEST(ViewerInspectorColours, TextAndBackgroundFollowThePreviewsEdge)
{
    struct Case {
        double grey;
        double text;       // grey level of the text colour
        double background; // grey level of the background
    };
    // Worked out, the backgrounds are 0.76 for grey 0.8, 0.541 for 0.49 and 0.28 for 0.2. The
    // change from dark to light treatment therefore has to lie above 0.49 and no higher than 0.8.
    const Case cases[] = {
        {0.8, 0.15, 0.8 * 0.95},        // light: black text 15 % towards white, 5 % darker
        {0.49, 0.85, 0.49 + 0.51 * 0.1}, // dark: white text, the background 10 % lighter
        {0.2, 0.85, 0.2 + 0.8 * 0.1},
    };
    for (const Case &c : cases) {
        QColor background;
        QColor text;
        TQViewerController::inspectorBackgroundColor_andTextColor_forStructure(
            background, text, viewerHelpersMoleculeWithPreviewGrey(c.grey).get());
        // The red channel can stand for all three because the preview is grey. The margin of 0.01
        // covers the 8-bit channels of the preview, whose steps are about 0.004.
        EXPECT_NEAR(text.redF(), c.text, 0.01) << c.grey;
        EXPECT_NEAR(background.redF(), c.background, 0.01) << c.grey;
    }
    // Without a structure both outputs must keep what the caller put in them. Two different
    // starting colours would also show up a swap.
    QColor untouched(Qt::red);
    QColor alsoUntouched(Qt::green);
    TQViewerController::inspectorBackgroundColor_andTextColor_forStructure(untouched, alsoUntouched, nullptr);
    EXPECT_EQ(untouched, QColor(Qt::red));
    EXPECT_EQ(alsoUntouched, QColor(Qt::green));
}

TEST(ViewerNotes, NotesTakeOneColourAndFontWithRaisedTextSmaller)
{
    auto molecule = TQMolecule::create();
    // Ten characters, numbered 0 to 9. The attributes below take a start and a length: red covers
    // "H2O", yellow the whole text, and the superscript just the final "2" at index 9.
    TQAttributedString notes(QStringLiteral("H2O and x2"));
    notes.addAttribute(TQAttributedString::ForegroundColorAttribute, QColor(Qt::red), 0, 3);
    notes.addAttribute(TQAttributedString::BackgroundColorAttribute, QColor(Qt::yellow), 0, 10);
    notes.addAttribute(TQAttributedString::SuperscriptAttribute, 1, 9, 1);
    molecule->setNotes(notes);
    // The colour passed in must win over the red already stored on the first three characters, and
    // the yellow background must be gone from the whole text.
    const TQAttributedString shown = TQViewerController::processNotesForStructure_withColor(*molecule, QColor(Qt::blue));
    for (int i = 0; i < shown.length(); ++i) {
        EXPECT_EQ(shown.attribute(TQAttributedString::ForegroundColorAttribute, i).value<QColor>(), QColor(Qt::blue));
        EXPECT_FALSE(shown.hasAttribute(TQAttributedString::BackgroundColorAttribute, i));
        const QFont font = shown.attribute(TQAttributedString::FontAttribute, i).value<QFont>();
        // The superscript at index 9 drops to 8 points while the other nine characters take 14.
        EXPECT_DOUBLE_EQ(font.pointSizeF(), i == 9 ? 8.0 : 14.0) << i;
    }
    // Starts again from the original notes, not from the blue copy. On a background of 0.9 grey
    // the formerly red first character has to come out black.
    const TQAttributedString converted =
        TQViewerController::convertAttributedString_forBackgroundColor(notes, QColor::fromRgbF(0.9f, 0.9f, 0.9f));
    EXPECT_EQ(converted.attribute(TQAttributedString::ForegroundColorAttribute, 0).value<QColor>(), QColor(Qt::black));
}

TEST(ViewerAtomRows, RowsAreSortedByElementAndGroupedUnderIt)
{
    auto molecule = TQMolecule::create();
    TQObjectArray<TQAtom> atoms;
    qint64 id = 0;
    // Silicon and oxygen alternate, so neither the sorting nor the grouping can pass by keeping
    // the input order. The ids run from 1 to 5, as the counter is raised before use.
    for (const char *label : {"Si1", "O1", "Si2", "O2", "Si3"})
        atoms.push_back(TQAtom::createWithLabel_occupancy_coordinates_atomID(QString::fromLatin1(label), 1.0,
                                                                             VectorRec(0, 0, 0), ++id));
    molecule->setAtoms(makeObjectArray<TQAtom>(std::move(atoms)));
    // Makes sure that the element was derived from the label "Si1"; the row order checked below
    // depends on it.
    ASSERT_EQ(molecule->atomsOrSites()->front()->principalElementSymbol(), QStringLiteral("Si"));

    const std::vector<TQViewerAtomRowPlan> flat =
        TQViewerController::atomRowsForStructure_groupByElement(molecule.get(), false);
    // Ungrouped, there is one row per atom, with oxygen at the front and silicon at the back.
    ASSERT_EQ(flat.size(), 5u);
    EXPECT_EQ(flat.front().descriptor->principalElementSymbol(), QStringLiteral("O"));
    EXPECT_EQ(flat.back().descriptor->principalElementSymbol(), QStringLiteral("Si"));

    const std::vector<TQViewerAtomRowPlan> grouped =
        TQViewerController::atomRowsForStructure_groupByElement(molecule.get(), true);
    // Grouped, the top level holds one row per element and the atoms become its children: 2 under
    // O and 3 under Si, which adds up to the five atoms put in.
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_EQ(grouped[0].label, QStringLiteral("O"));
    EXPECT_EQ(grouped[0].children.size(), 2u);
    EXPECT_EQ(grouped[1].label, QStringLiteral("Si"));
    EXPECT_EQ(grouped[1].children.size(), 3u);
    // No structure gives an empty list, even with grouping asked for.
    EXPECT_TRUE(TQViewerController::atomRowsForStructure_groupByElement(nullptr, true).empty());
}

} // namespace viewer_helpers_test
