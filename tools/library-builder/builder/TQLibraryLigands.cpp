#include "TQLibraryLigands.h"

#include "model/TQElementsController.h"

#include <algorithm>
#include <iterator>

namespace {

bool isChalcogenideOrPnictideLigand(const QString &symbol)
{
    static const std::set<QString> symbols{QStringLiteral("S"), QStringLiteral("Se"), QStringLiteral("Te"),
                                           QStringLiteral("As"), QStringLiteral("Sb")};
    return symbols.count(symbol) > 0;
}

} // namespace

TQLibraryLigands::TQLibraryLigands(const std::set<QString> &elements)
{
    // An oxygen or halogen outranks a sulfur or arsenic: in a sulfate or an
    // arsenate those are the centres of the oxygen's polyhedra.
    for (bool (*kind)(const QString &) : {&TQElementsController::isAnionWithSymbol, &isChalcogenideOrPnictideLigand}) {
        std::set<QString> ofKind;
        std::copy_if(elements.begin(), elements.end(), std::inserter(ofKind, ofKind.end()), kind);
        if (ofKind.empty())
            continue;
        // Ligands need something to surround.
        if (ofKind.size() < elements.size())
            m_ligands = ofKind;
        return;
    }
}
