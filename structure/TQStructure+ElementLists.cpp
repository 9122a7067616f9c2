// What a structure is made of and what of it is shown: the element symbols
// and element entries of its atoms, colours and radii per element, the
// visible atoms and bonds, the primary and secondary bonding rules, and the
// reset of atom colours from the element table.
#include "structure/TQStructure.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQElement.h"
#include "structure/SortedByKey.h"
#include "structure/TQPolyhedron.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// A null list gives an empty one and null atoms are left out, so callers can go through the result
// without testing its entries. The order of the atoms is kept, which the stable grouping below
// relies on.
TQObjectArray<TQAtomDescriptor> descriptorsOf(const TQAtomArrayRef &atoms)
{
    TQObjectArray<TQAtomDescriptor> descriptors;
    if (atoms) {
        descriptors.reserve(atoms->size());
        for (const std::shared_ptr<TQAtom> &atom : *atoms) {
            if (atom)
                descriptors.push_back(atom);
        }
    }
    return descriptors;
}

// The entries that remain keep their order. The sorting and grouping that follow dereference each
// descriptor untested, so this has to run before them.
void dropAbsent(TQObjectArray<TQAtomDescriptor> &descriptors)
{
    descriptors.erase(std::remove(descriptors.begin(), descriptors.end(), nullptr), descriptors.end());
}

// The descriptors in ascending order of their principal element symbols (none
// first), in their given order within one symbol: a stable sort, made by
// grouping, as a structure has far more atoms than elements.
TQObjectArray<TQAtomDescriptor> sortedByPrincipalElementSymbol(const TQObjectArray<TQAtomDescriptor> &descriptors)
{
    // A null and an empty symbol compare equal as QString and so share one group.
    std::unordered_map<QString, TQObjectArray<TQAtomDescriptor>> groups;
    QStringList symbols;
    for (const std::shared_ptr<TQAtomDescriptor> &descriptor : descriptors) {
        const QString symbol = descriptor->principalElementSymbol();
        auto [group, isNew] = groups.try_emplace(symbol);
        if (isNew)
            symbols.append(symbol);
        group->second.push_back(descriptor);
    }
    // Only the distinct symbols are compared here. A thousand atoms of three elements need a sort
    // of three strings, then one pass to join the groups.
    std::sort(symbols.begin(), symbols.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    TQObjectArray<TQAtomDescriptor> sorted;
    sorted.reserve(descriptors.size());
    for (const QString &symbol : symbols) {
        // The lookup finds an existing group each time, as a symbol enters the list only when its
        // group is created.
        TQObjectArray<TQAtomDescriptor> &group = groups[symbol];
        sorted.insert(sorted.end(), group.begin(), group.end());
    }
    return sorted;
}

// Colour and radius come from this one descriptor, so it speaks for all atoms of its run, even if
// others of the same symbol are coloured or sized differently.
std::shared_ptr<TQElement> elementEntryFor(const QString &symbol, const TQAtomDescriptor &descriptor)
{
    auto element = std::make_shared<TQElement>();
    element->setSymbol(symbol);
    element->setColorRec(descriptor.color());
    element->setRadius(descriptor.radius());
    return element;
}

// The list itself must not be null, nor may its entries be. If a symbol is listed more than once,
// the entry nearest the front wins.
std::shared_ptr<TQElement> firstElementWithSymbol(const TQObjectArrayRef<TQElement> &elements, const QString &symbol)
{
    const auto found = std::find_if(elements->begin(), elements->end(),
                                    [&symbol](const std::shared_ptr<TQElement> &e) { return e->symbol() == symbol; });
    return found != elements->end() ? *found : nullptr;
}

// Each rule that is not null lands in exactly one of the two lists made with true and false, in
// its given order. Without rules the list is empty.
TQBondSpecificationArrayRef bondSpecsWithPrimaryFlag(const TQBondSpecificationArrayRef &rules, bool primary)
{
    TQObjectArray<TQBondSpecification> matching;
    if (rules) {
        for (const std::shared_ptr<TQBondSpecification> &rule : *rules) {
            if (rule && rule->isPrimaryBond() == primary)
                matching.push_back(rule);
        }
    }
    return makeObjectArray(std::move(matching));
}

} // namespace

// ---- Element symbols ------------------------------------------------------------------

QStringList TQStructure::arrayOfElementSymbols() const
{
    return arrayOfElementSymbolsFromAtomDescriptors(descriptorsOf(atoms()));
}

// The list is taken by value, so dropping entries leaves the caller's list as it was. Atoms Si, O,
// null, Si become O, Si, Si after the sort and give the symbols O, Si.
QStringList TQStructure::arrayOfElementSymbolsFromAtomDescriptors(TQObjectArray<TQAtomDescriptor> descriptors)
{
    dropAbsent(descriptors);
    return arrayOfElementSymbolsFromSortedAtomDescriptors(sortedByPrincipalElementSymbol(descriptors));
}

// Equal symbols must be neighbours, because each is compared only with the one listed before it:
// Si, O, Si would give three entries. Starting from an empty string also leaves out empty symbols
// at the front.
QStringList TQStructure::arrayOfElementSymbolsFromSortedAtomDescriptors(const TQObjectArray<TQAtomDescriptor> &sorted)
{
    QStringList symbols;
    QString previous(QStringLiteral(""));
    for (const std::shared_ptr<TQAtomDescriptor> &descriptor : sorted) {
        if (!descriptor)
            continue;
        const QString symbol = descriptor->principalElementSymbol();
        if (!symbol.isNull() && symbol != previous) {
            symbols.append(symbol);
            previous = symbol;
        }
    }
    return symbols;
}

// ---- Element entries, colours and radii -----------------------------------------------

TQObjectArrayRef<TQElement> TQStructure::arrayOfElements() const
{
    return arrayOfElementsFromAtomDescriptors(descriptorsOf(atoms()));
}

// Works like the symbol list, but orders by the occupancy text, so that descriptors with the same
// occupancy text stand together, and makes a full entry from the first descriptor of each run.
TQObjectArrayRef<TQElement> TQStructure::arrayOfElementsFromAtomDescriptors(TQObjectArray<TQAtomDescriptor> descriptors)
{
    dropAbsent(descriptors);
    // The comparison is bytewise and independent of the locale. It reads up to the first zero
    // byte, and a null QByteArray counts as an empty text.
    const TQObjectArray<TQAtomDescriptor> sorted = sortedByKey(
        descriptors, [](const std::shared_ptr<TQAtomDescriptor> &d) { return d->occupancyChars(); },
        [](const QByteArray &a, const QByteArray &b) { return std::strcmp(a.constData(), b.constData()) < 0; });

    // One entry per run of a symbol in this order: a symbol whose runs are
    // apart is listed again.
    TQObjectArray<TQElement> elements;
    QString previous(QStringLiteral(""));
    for (const std::shared_ptr<TQAtomDescriptor> &descriptor : sorted) {
        const QString symbol = descriptor->principalElementSymbol();
        if (!symbol.isNull() && symbol != previous) {
            elements.push_back(elementEntryFor(symbol, *descriptor));
            previous = symbol;
        }
    }
    return makeObjectArray(std::move(elements));
}

// An unknown symbol gives an invalid QColor. The element list is built and sorted anew on each
// call, so for many symbols the map from colorsForElementSymbols is cheaper.
QColor TQStructure::colorForElementSymbol(const QString &symbol) const
{
    const std::shared_ptr<TQElement> element = firstElementWithSymbol(arrayOfElements(), symbol);
    return element ? element->color() : QColor();
}

// Inserting replaces an earlier value, so a symbol listed twice ends with the colour of its last
// entry, whereas colorForElementSymbol takes the first.
QMap<QString, QColor> TQStructure::colorsForElementSymbols() const
{
    QMap<QString, QColor> colors;
    const TQObjectArrayRef<TQElement> elements = arrayOfElements();
    for (const std::shared_ptr<TQElement> &element : *elements)
        colors.insert(element->symbol(), element->color());
    return colors;
}

// When the symbol is not found, radius keeps the value the caller gave it, so the result has to be
// tested before radius is used.
bool TQStructure::findRadiusForElementSymbol_radius(const QString &symbol, double &radius) const
{
    const std::shared_ptr<TQElement> element = firstElementWithSymbol(arrayOfElements(), symbol);
    if (!element)
        return false;
    radius = element->radius();
    return true;
}

// As with the colours, the last entry of a repeated symbol decides its radius.
QMap<QString, double> TQStructure::radiiForElementSymbols() const
{
    QMap<QString, double> radii;
    const TQObjectArrayRef<TQElement> elements = arrayOfElements();
    for (const std::shared_ptr<TQElement> &element : *elements)
        radii.insert(element->symbol(), element->radius());
    return radii;
}

// ---- What is shown ----------------------------------------------------------------------

qint64 TQStructure::numVisibleAtoms() const
{
    const TQAtomArrayRef all = atoms();
    if (!all)
        return 0;
    // This is the same test as in visibleAtoms, so the count equals the size of that list; change
    // both together.
    return std::count_if(all->begin(), all->end(),
                         [](const std::shared_ptr<TQAtom> &atom) { return atom && atom->visible(); });
}

// With no atoms, or none visible, the result is an empty list and not null. visibleAtomsOrSites
// depends on this, as it dereferences the result untested.
TQAtomArrayRef TQStructure::visibleAtoms() const
{
    TQObjectArray<TQAtom> shown;
    if (const TQAtomArrayRef all = atoms()) {
        std::copy_if(all->begin(), all->end(), std::back_inserter(shown),
                     [](const std::shared_ptr<TQAtom> &atom) { return atom && atom->visible(); });
    }
    return makeObjectArray(std::move(shown));
}

// Unlike visibleAtoms, this returns null both when there are no bonds and when none is shown, so a
// caller must test the result before going through it.
TQBondArrayRef TQStructure::visibleBonds() const
{
    const TQBondArrayRef all = bonds();
    if (!all)
        return nullptr;
    TQObjectArray<TQBond> shown;
    std::copy_if(all->begin(), all->end(), std::back_inserter(shown),
                 [](const std::shared_ptr<TQBond> &bond) { return bond && bond->hasVisibleAtoms(); });
    if (shown.empty())
        return nullptr;
    return makeObjectArray(std::move(shown));
}

// Labels come in the order of their first appearance: Na1, Cl1, Na1 gives Na1, Cl1. A null label
// is left out, while one that is empty but not null is kept once.
QStringList TQStructure::arrayOfAtomLabels() const
{
    QStringList labels;
    // The set answers whether a label was met without searching the list, and the list keeps the
    // order, which a QSet does not.
    QSet<QString> seen;
    if (const TQAtomArrayRef all = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *all) {
            const QString label = atom ? atom->label() : QString();
            if (label.isNull() || seen.contains(label))
                continue;
            seen.insert(label);
            labels.append(label);
        }
    }
    return labels;
}

TQBondSpecificationArrayRef TQStructure::primaryBondSpecs() const
{
    return bondSpecsWithPrimaryFlag(bondSpecs(), true);
}

TQBondSpecificationArrayRef TQStructure::secondaryBondSpecs() const
{
    return bondSpecsWithPrimaryFlag(bondSpecs(), false);
}

// ---- Colours from the element table ---------------------------------------------------------

void TQStructure::resetAtomColorsAndRadii()
{
    // The atoms have to be reset first, because the polyhedra then copy the colours of their host
    // atoms, and the replot comes last so that it shows both.
    if (const TQAtomArrayRef all = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *all) {
            if (atom)
                atom->resetColorAndRadius();
        }
    }
    recolorPolyhedraFromHostAtoms();
    replotAndUpdatePreview();
}

// Overwrites the colour of each polyhedron that has a host atom; one without a host keeps its
// colour.
void TQStructure::recolorPolyhedraFromHostAtoms()
{
    if (const TQPolyhedronArrayRef all = polyhedra()) {
        for (const std::shared_ptr<TQPolyhedron> &polyhedron : *all) {
            if (const std::shared_ptr<TQAtom> host = polyhedron ? polyhedron->hostAtom() : nullptr)
                polyhedron->setColor(host->color());
        }
    }
}

TQAtomDescriptorArrayRef TQStructure::visibleAtomsOrSites() const
{
    const TQAtomArrayRef shown = visibleAtoms();
    // The range constructor converts each atom pointer to its descriptor base. The atoms are
    // shared with the structure and not copied.
    return makeObjectArray(TQObjectArray<TQAtomDescriptor>(shown->begin(), shown->end()));
}
