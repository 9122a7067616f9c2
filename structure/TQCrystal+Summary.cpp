// The crystallographic summary, the plain-text description and the cell
// printout of a crystal.
#include "structure/TQCrystal.h"

#include "foundation/NumberHelpers.h"
#include "foundation/TQSpacegroupFormatter.h"
#include "foundation/VectorMath.h"
#include "model/TQSite.h"
#include "model/TQSymmetryOperator.h"
#include "platform/TQLog.h"

#include <algorithm>
#include <cmath>

namespace {

// The colon lies inside the bold tags and the tab outside, so the value a caller appends stays in
// plain weight. description() and printCell() build their lines without this markup.
QString boldName(const QString &name)
{
    return QStringLiteral("<b>") + name + QStringLiteral(":</b>\t");
}

// Row by row, each entry with three decimals and padded to eight characters, which is wide enough
// for values from -999.999 to 9999.999.
QString metricTensorText(const MatrixRec &m)
{
    return QString::asprintf("[ [%8.3f %8.3f %8.3f] [%8.3f %8.3f %8.3f] [%8.3f %8.3f %8.3f] ]", m.m11, m.m12, m.m13,
                             m.m21, m.m22, m.m23, m.m31, m.m32, m.m33);
}

} // namespace

// The sigma is printed in units of the value's last digit: with four decimals the factor is 10000,
// so 5.4310 with a sigma of 0.0002 becomes 5.4310(2). A change to the number of decimals needs a
// matching change to the factor.
QString TQCrystal::edgeLine(const QString &name, double value, double sigma) const
{
    // Without recorded errors, or with a sigma of zero, the value stands alone with no brackets.
    if (hasErrs() && sigma > 0)
        return boldName(name) + QString::asprintf("%.4f(%.0f) Å\n", value, sigma * 10000.0);
    return boldName(name) + QString::asprintf("%.4f Å\n", value);
}

// Three decimals here, so the factor is 1000: 109.500 with a sigma of 0.012 becomes 109.500(12)°.
// The caller decides through showSigma, because one line can stand for several equal angles.
QString TQCrystal::angleLine(const QString &name, double value, bool showSigma, double sigma) const
{
    if (hasErrs() && showSigma)
        return boldName(name) + QString::asprintf("%.3f(%.0f)°\n", value, sigma * 1000.0);
    return boldName(name) + QString::asprintf("%.3f°\n", value);
}

// Merges equal edges, and equal angles, into shared lines. The comparisons are exact, so edges
// that differ by less than the four printed decimals still get separate lines. An a that equals c
// but not b is listed as three single edges.
QString TQCrystal::generalCellLines() const
{
    const double a = this->a(), b = this->b(), c = this->c();
    const double alpha = this->alpha(), beta = this->beta(), gamma = this->gamma();
    const double sA = sigmaA(), sB = sigmaB(), sC = sigmaC();
    const double sAlpha = sigmaAlpha(), sBeta = sigmaBeta(), sGamma = sigmaGamma();
    QString lines;
    if (a == b && a == c)
        lines += edgeLine(QStringLiteral("a = b = c"), a, sA);
    else if (a == b)
        lines += edgeLine(QStringLiteral("a = b"), a, sA) + edgeLine(QStringLiteral("c"), c, sC);
    else if (b == c)
        lines += edgeLine(QStringLiteral("a"), a, sA) + edgeLine(QStringLiteral("b = c"), c, sC);
    else
        lines += edgeLine(QStringLiteral("a"), a, sA) + edgeLine(QStringLiteral("b"), b, sB)
            + edgeLine(QStringLiteral("c"), c, sC);

    // Once the three-way test has failed, at most one pair can be equal, so the order of the pair
    // tests below does not matter.
    if (alpha == beta && alpha == gamma) {
        lines += angleLine(QStringLiteral("α = β = γ"), alpha, sAlpha > 0, std::max({sAlpha, sBeta, sGamma}));
    } else if (alpha == beta) {
        // The shared line carries the larger sigma, and one of the two being above zero is enough
        // to show it: 0.02 and 0.03 print as (30).
        lines += angleLine(QStringLiteral("α = β"), alpha, sAlpha > 0 || sBeta > 0, std::max(sAlpha, sBeta));
        lines += angleLine(QStringLiteral("γ"), gamma, sGamma > 0, sGamma);
    } else if (beta == gamma) {
        lines += angleLine(QStringLiteral("α"), alpha, sAlpha > 0, sAlpha);
        lines += angleLine(QStringLiteral("β = γ"), beta, sBeta > 0 || sGamma > 0, std::max(sBeta, sGamma));
    } else if (alpha == gamma) {
        lines += angleLine(QStringLiteral("α = γ"), alpha, sAlpha > 0 || sGamma > 0, std::max(sAlpha, sGamma));
        lines += angleLine(QStringLiteral("β"), beta, sBeta > 0, sBeta);
    } else {
        lines += angleLine(QStringLiteral("α"), alpha, sAlpha > 0, sAlpha);
        lines += angleLine(QStringLiteral("β"), beta, sBeta > 0, sBeta);
        lines += angleLine(QStringLiteral("γ"), gamma, sGamma > 0, sGamma);
    }
    return lines;
}

// Which parameters are printed depends on the crystal system and not on comparing the values: a
// tetragonal cell shows a and c, a cubic one only a.
QString TQCrystal::cellLinesForSummary() const
{
    const QString a = edgeLine(QStringLiteral("a"), this->a(), sigmaA());
    const QString c = edgeLine(QStringLiteral("c"), this->c(), sigmaC());
    // These are the 1-based indices that crystalSystemStringForIndex() turns into names, so the
    // two must be renumbered together.
    switch (crystalSystem()) {
    case 2: // monoclinic
        return a + edgeLine(QStringLiteral("b"), b(), sigmaB()) + c
            + angleLine(QStringLiteral("β"), beta(), sigmaBeta() > 0, sigmaBeta());
    case 3: // orthorhombic
        return a + edgeLine(QStringLiteral("b"), b(), sigmaB()) + c;
    case 4: // tetragonal
    case 5: // trigonal
    case 7: // hexagonal
        return a + c;
    case 6: // rhombohedral
        return a + angleLine(QStringLiteral("α"), alpha(), sigmaAlpha() > 0, sigmaAlpha());
    case 8: // cubic
        return a;
    // Triclinic, index 1, comes here, as does any index not listed above.
    default:
        return generalCellLines();
    }
}

QString TQCrystal::symmetryLinesForSummary() const
{
    const QString symbol = spaceGroupSymbol();
    // A space group symbol takes precedence; only without one are the lattice letter and the
    // number of operators given instead.
    if (!symbol.isEmpty()) {
        QString markup = TQSpacegroupFormatter::taggedStringForSpacegroup(symbol);
        // Choice 0 adds nothing; choice 2 adds "[origin 2]" after the symbol.
        if (originChoice() != 0)
            markup += QString::asprintf("  [origin %d]", originChoice());
        return boldName(QStringLiteral("Space Group")) + markup + QLatin1Char('\n');
    }
    const TQSymmetryOperatorArrayRef operators = geps();
    const qint64 count = operators ? qint64(operators->size()) : 0;
    // A lattice type of 0 would put a null character into the text, so it becomes an empty string.
    const QString letter = ltyp() != 0 ? QString(QLatin1Char(ltyp())) : QString();
    return boldName(QStringLiteral("Lattice Type")) + letter + QLatin1Char('\n') + boldName(QStringLiteral("Symmetry"))
        + QString::asprintf("%lld GEPs\n", count);
}

QString TQCrystal::crystallographicSummaryTaggedText()
{
    QString tagged = QStringLiteral("<b>CRYSTALLOGRAPHIC SUMMARY</b>\n\n");
    // The composition comes first: it makes the cell's contents, which set
    // every site's numInCell that Z is counted from.
    const TQFormulaDictionary composition = formulaDictionary();
    const QString formula = formulaStringWithDictionary_useRelativeAmounts(composition, true);
    tagged += boldName(QStringLiteral("Composition")) + taggedFormulaForSummary(formula) + QLatin1Char('\n');
    // Without sites or operators there is no composition to divide by.
    const double formulaUnits = formulaSumForDictionary(composition);
    // Filled sites per cell divided by the sum of the formula's amounts: 8 filled sites and a sum
    // of 2 give Z = 4.
    const double z = formulaUnits > 0 ? numFilledSitesPerUnitCell() / formulaUnits : 0.0;
    // The first test keeps the placeholder 0 from being printed as a Z; the second turns away an
    // infinite or undefined quotient.
    if (formulaUnits > 0 && std::isfinite(z))
        tagged += boldName(QStringLiteral("Z")) + QString::asprintf("%.0f\n", z);
    else
        tagged += boldName(QStringLiteral("Z")) + QStringLiteral("Unknown\n");
    tagged += symmetryLinesForSummary();
    const VectorRec shift = originShift();
    // A zero shift gets no line at all.
    if (!vectorIsZero(shift)) {
        tagged += boldName(QStringLiteral("Origin Shift")) + fractionStringForValue(shift.x) + QStringLiteral(", ")
            + fractionStringForValue(shift.y) + QStringLiteral(", ") + fractionStringForValue(shift.z)
            + QLatin1Char('\n');
    }
    tagged += boldName(QStringLiteral("Crystal System")) + crystalSystemString() + QLatin1Char('\n');
    tagged += cellLinesForSummary();
    tagged += boldName(QStringLiteral("Cell Volume")) + QString::asprintf("%.3f Å³\n", volume());
    // The factor 0.001 converts from kg/m³, so 2330 prints as 2.3300. Zero, negative and
    // not-a-number densities all fail the test and give Unknown.
    const double density = this->density();
    if (density > 0)
        tagged += boldName(QStringLiteral("Density")) + QString::asprintf("%.4f g/cm³", density * 0.001);
    else
        tagged += boldName(QStringLiteral("Density")) + QStringLiteral("Unknown");
    return tagged;
}

void TQCrystal::updateInfoOverviewWithColor(const QColor &color)
{
    setInfoOverviewFromTaggedSummary(crystallographicSummaryTaggedText(), color);
}

// Shared by description() and printCell(), so a change of format shows in both.
QString TQCrystal::cellText() const
{
    return QString::asprintf("a: %.4f; b: %.4f; c: %.4f A; alpha: %.3f; beta: %.3f; gamma: %.3f degrees", a(), b(), c(),
                             alpha(), beta(), gamma());
}

QString TQCrystal::reciprocalCellText() const
{
    return QString::asprintf("a*: %.4f; b*: %.4f; c*: %.4f; alpha*: %.3f; beta*: %.3f; gamma*: %.3f degrees", aStar(),
                             bStar(), cStar(), alphaStar(), betaStar(), gammaStar());
}

QString TQCrystal::description() const
{
    QString text = QStringLiteral("Crystal Structure Object: ") + name();
    text += QLatin1Char('\n') + cellText();
    text += QLatin1Char('\n') + reciprocalCellText();
    // The density appears here as density() returns it, without the summary's factor of 0.001.
    text += QString::asprintf("\nVolume: %.2f; density: %.2f", volume(), density());
    text += QStringLiteral("\nreciprocalMetricTensor: ") + metricTensorText(reciprocalMetricTensor());
    text += QStringLiteral("\nSpacegroup symbol: ") + spaceGroupSymbol() + QStringLiteral("; lattice type: ")
        + (ltyp() != 0 ? QString(QLatin1Char(ltyp())) : QString());
    const TQSiteArrayRef all = sites();
    // A null list ends the text here, whereas an empty one goes on to print "0 Sites:".
    if (!all)
        return text + QStringLiteral("\n***NO SITES***");
    text += QString::asprintf("\n%lld Sites:", qint64(all->size()));
    for (size_t i = 0; i < all->size(); ++i) {
        const std::shared_ptr<TQSite> &site = (*all)[i];
        // A null entry still takes its number, so the numbers, counted from 0, remain indices into
        // the site list.
        text += QString::asprintf("\n%3lld. ", qint64(i)) + (site ? site->description() : QStringLiteral("(null)"));
    }
    return text;
}

void TQCrystal::printCell() const
{
    TQLog::processLog(cellText());
    TQLog::processLog(reciprocalCellText());
    TQLog::processLog(QString::asprintf("Volume: %.2f; density: %.2f", volume(), density()));
    TQLog::processLog(QStringLiteral("ReciprocalMetricTensor: ") + metricTensorText(reciprocalMetricTensor()));
}
