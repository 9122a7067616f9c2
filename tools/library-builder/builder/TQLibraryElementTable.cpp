/*
 * Loads an element table into a hash keyed by symbol and answers colour and radius lookups from
 * it, with fixed values for symbols it does not hold.
 */
#include "TQLibraryElementTable.h"

#include "model/TQElementsController.h"

#include <stdexcept>

TQLibraryElementTable TQLibraryElementTable::readFile(const QString &path)
{
    QString note;
    const std::optional<TQElementTable> elements = TQElementsController::arrayWithContentsOfFile_note(path, &note);
    // A table without elements is an error as well: otherwise every lookup would quietly give the
    // fallback values.
    if (!elements || elements->empty())
        throw std::runtime_error("cannot read the element table " + path.toStdString());
    TQLibraryElementTable table;
    // The first entry of a symbol wins; null elements and later repeats are skipped.
    for (const std::shared_ptr<TQElement> &element : *elements)
        if (element && !table.m_entries.contains(element->symbol()))
            table.m_entries.insert(element->symbol(), {element->colorRec(), element->radius()});
    return table;
}

ColorRec TQLibraryElementTable::colorForSymbol(const QString &symbol) const
{
    const auto found = m_entries.constFind(symbol);
    return found != m_entries.constEnd() ? found->color : colorRecMake(0.5, 0.5, 0.51, 1.0);
}

double TQLibraryElementTable::radiusForSymbol(const QString &symbol) const
{
    const auto found = m_entries.constFind(symbol);
    return found != m_entries.constEnd() ? found->radius : 1.0;
}
