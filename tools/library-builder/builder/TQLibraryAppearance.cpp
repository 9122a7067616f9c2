#include "TQLibraryAppearance.h"

#include "model/TQAtomDescriptor.h"
#include "model/TQBond.h"
#include "model/TQCrystalAxes.h"
#include "model/TQElementsController.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQUserDefaults.h"
#include "render/settings/TQPlotSpecs.h"

#include <QDir>

void TQLibraryAppearance::registerFactoryDefaults()
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    defaults.registerDefaults(TQAtomDescriptor::factoryDefaults());
    defaults.registerDefaults(TQBond::factoryDefaults());
    defaults.registerDefaults(TQPlotSpecs::factoryDefaults());
    defaults.registerDefaults(TQUnitCellFrame::factoryDefaults());
    defaults.registerDefaults(TQCrystalAxes::factoryDefaults());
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

void TQLibraryAppearance::styleSite(TQLibrarySite &site) const
{
    site.color = m_ionic.colorForSymbol(site.symbol);
    site.radius = m_ionic.radiusForSymbol(site.symbol);
    site.plotRadius = site.radius;
    site.sphereStyle = TQAtomDescriptor::defaultSphereStyle();
    site.polyStyle = TQElementsController::isAnionWithSymbol(site.symbol) ? TQAtomDescriptor::defaultAnionPolyStyle()
                                                                          : TQAtomDescriptor::defaultPolyStyle();
    site.ellipsoidStyle = TQAtomDescriptor::defaultEllipsoidStyle();
}

void TQLibraryAppearance::styleMoleculeAtom(TQLibraryAtom &atom) const
{
    atom.color = m_covalent.colorForSymbol(atom.symbol);
    atom.radius = m_covalent.radiusForSymbol(atom.symbol);
    atom.plotRadius = atom.radius;
    atom.sphereStyle = TQAtomDescriptor::defaultSphereStyle();
    atom.polyStyle = TQElementsController::isAnionWithSymbol(atom.symbol) ? TQAtomDescriptor::defaultAnionPolyStyle()
                                                                          : TQAtomDescriptor::defaultPolyStyle();
    atom.ellipsoidStyle = TQAtomDescriptor::defaultEllipsoidStyle();
}

void TQLibraryAppearance::styleAtomFromSite(TQLibraryAtom &atom, const TQLibrarySite &site)
{
    atom.symbol = site.symbol;
    atom.label = site.label;
    atom.color = site.color;
    atom.radius = site.radius;
    atom.plotRadius = site.plotRadius;
    atom.sphereStyle = site.sphereStyle;
    atom.polyStyle = site.polyStyle;
    atom.ellipsoidStyle = site.ellipsoidStyle;
}

TQLibraryBondRule TQLibraryAppearance::bondRule(const QString &fromSymbol, const QString &toSymbol,
                                                double minDistance, double maxDistance, bool molecule) const
{
    const TQLibraryElementTable &table = molecule ? m_covalent : m_ionic;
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
