/*
 * Turns element symbols into drawing styles and bond rules from two element tables, one of ionic
 * and one of covalent radii, plus the class-wide styles of the model classes. The class-wide part
 * has to be in place first: registerFactoryDefaults fills the defaults store and loads the atom
 * and bond values, and loadFromResources then supplies the object holding the tables. In the style
 * and rule methods the `molecule` flag picks the table, so both give an element the same colour.
 */
#include "TQLibraryAppearance.h"

#include "model/TQAtomDescriptor.h"
#include "model/TQBond.h"
#include "model/TQCrystalAxes.h"
#include "model/TQElementsController.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQUserDefaults.h"
#include "display/TQPlotSpecs.h"
#include "structure/TQStructure.h"

#include <QDir>

void TQLibraryAppearance::registerFactoryDefaults()
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    defaults.registerDefaults(TQAtomDescriptor::factoryDefaults());
    defaults.registerDefaults(TQBond::factoryDefaults());
    defaults.registerDefaults(TQPlotSpecs::factoryDefaults());
    defaults.registerDefaults(TQUnitCellFrame::factoryDefaults());
    defaults.registerDefaults(TQCrystalAxes::factoryDefaults());
    defaults.registerDefaults(TQStructure::factoryDefaults());
    // Runs after all six registrations, once the factory values are in the store.
    TQAtomDescriptor::loadDefaults();
    TQBond::loadDefaults();
}

TQLibraryAppearance TQLibraryAppearance::loadFromResources(const QString &resourcesPath)
{
    const QDir tables(QDir(resourcesPath).filePath(QStringLiteral("Element Tables")));
    TQLibraryAppearance appearance;
    appearance.m_ionic = TQLibraryElementTable::readFile(tables.filePath(QStringLiteral("Ionic Radii (S&P).txt")));
    appearance.m_covalent =
        TQLibraryElementTable::readFile(tables.filePath(QStringLiteral("Covalent Radii (SAR).txt")));
    return appearance;
}

TQLibraryDrawingStyle TQLibraryAppearance::styleForSymbol(const QString &symbol, bool molecule) const
{
    const TQLibraryElementTable &table = molecule ? m_covalent : m_ionic;
    TQLibraryDrawingStyle style;
    style.color = table.colorForSymbol(symbol);
    style.radius = table.radiusForSymbol(symbol);
    // Both radii start equal; code that changes one later, such as the builder's covalent radii
    // option, sets the other with it.
    style.plotRadius = style.radius;
    style.sphereStyle = TQAtomDescriptor::defaultSphereStyle();
    // The builder later recognises sites that host polyhedra by comparing this value with
    // defaultPolyStyle, so anions must keep their own style here.
    style.polyStyle = TQElementsController::isAnionWithSymbol(symbol) ? TQAtomDescriptor::defaultAnionPolyStyle()
                                                                      : TQAtomDescriptor::defaultPolyStyle();
    style.ellipsoidStyle = TQAtomDescriptor::defaultEllipsoidStyle();
    return style;
}

void TQLibraryAppearance::styleAtomFromSite(TQLibraryAtom &atom, const TQLibrarySite &site)
{
    atom.symbol = site.symbol;
    atom.label = site.label;
    atom.style = site.style;
}

TQLibraryBondRule TQLibraryAppearance::bondRule(const QString &fromSymbol, const QString &toSymbol,
                                                double minDistance, double maxDistance, bool molecule) const
{
    const TQLibraryElementTable &table = molecule ? m_covalent : m_ionic;
    // This bond joins nothing; it is created only to read the style that a new bond starts with.
    const std::shared_ptr<TQBond> classBond = TQBond::create();
    TQLibraryBondRule rule;
    rule.fromSymbol = fromSymbol;
    rule.toSymbol = toSymbol;
    rule.minDistance = minDistance;
    rule.maxDistance = maxDistance;
    rule.style = classBond->style();
    rule.color1 = table.colorForSymbol(fromSymbol);
    rule.color2 = table.colorForSymbol(toSymbol);
    rule.isPrimary = true;
    return rule;
}
