// The molecular summary and the plain-text description of a molecule.
#include "structure/TQMolecule.h"

#include "model/TQAtom.h"

// A null atom array gives the "no atoms" text, whereas an array that exists but is empty gives "0
// Atoms:" with no lines after it.
QString TQMolecule::description() const
{
    QString text = QStringLiteral("Molecule Object: ") + name();
    const TQAtomArrayRef all = atoms();
    if (!all)
        return text + QStringLiteral("\n***NO ATOMS***");
    text += QString::asprintf("\n%lld Atoms:", qint64(all->size()));
    for (size_t i = 0; i < all->size(); ++i) {
        const std::shared_ptr<TQAtom> &atom = (*all)[i];
        // Numbers start at 1 and follow array positions; a null entry still takes its number, so
        // the ones after it don't shift.
        text += QString::asprintf("\n%3lld. ", qint64(i) + 1) + (atom ? atom->description() : QStringLiteral("(null)"));
    }
    return text;
}

QString TQMolecule::molecularSummaryTaggedText() const
{
    const TQAtomArrayRef all = atoms();
    const qint64 total = all ? qint64(all->size()) : 0;
    const qint64 visible = numVisibleAtoms();
    QString tagged = QStringLiteral("<b>MOLECULAR SUMMARY:</b>\n\n");
    tagged += QStringLiteral("<b>Formula:</b>\t")
        + taggedFormulaForSummary(formulaStringForDisplayedAtomsIncludingHidden(true)) + QLatin1Char('\n');
    // The second formula appears only when some but not all atoms are shown. With 4 of 10 visible
    // both formulae are written; with 0 of 10 it is left out, yet the count below still reads "10
    // (0 visible)".
    if (visible > 0 && visible < total) {
        tagged += QStringLiteral("<b>Display Formula:</b>\t")
            + taggedFormulaForSummary(formulaStringForDisplayedAtomsIncludingHidden(false)) + QLatin1Char('\n');
    }
    if (visible < total) {
        tagged += QString::asprintf("<b>Total Atoms:</b>\t%lld (%lld visible)\n", total, visible);
        tagged += QString::asprintf("<b>Molecular Mass:</b>\t%.3f (%.3f visible)", molecularMassIncludeHiddenAtoms(true),
                                    molecularMassIncludeHiddenAtoms(false));
    } else {
        tagged += QString::asprintf("<b>Total Atoms:</b>\t%lld (all visible)\n", total);
        // In both branches the mass line comes last and ends without a line break.
        tagged += QString::asprintf("<b>Molecular Mass:</b>\t%.3f", molecularMassIncludeHiddenAtoms(false));
    }
    return tagged;
}

void TQMolecule::updateInfoOverviewWithColor(const QColor &color)
{
    setInfoOverviewFromTaggedSummary(molecularSummaryTaggedText(), color);
}
