/*
 * Prepares the defaults that structures and their parts read, and offers small factories and a
 * notice counter to the tests. SetUp runs the model environment first, then registers the factory
 * values, and only then lets bonds, rules and polyhedra load theirs, since they read what was
 * registered. The counter is tied to scope: it listens from its construction to its destruction.
 */
#pragma once

#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQCrystalAxes.h"
#include "platform/TQNotificationCenter.h"
#include "platform/TQUserDefaults.h"
#include "display/TQVolumetricDataset.h"
#include "display/TQPlotSpecs.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"
#include "tests/model/TQModelTestEnvironment.h"

#include <QStringList>

#include <memory>
#include <vector>

// The model environment with every factory value a structure reads
// registered in start-up order, and the class-wide values of bonds, rules
// and polyhedra read from them.
class TQStructureTestEnvironment : public TQModelTestEnvironment
{
protected:
    void SetUp() override
    {
        TQModelTestEnvironment::SetUp();
        TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
        defaults.registerDefaults(TQStructure::factoryDefaults());
        defaults.registerDefaults(TQPlotSpecs::factoryDefaults());
        defaults.registerDefaults(TQCrystalAxes::factoryDefaults());
        defaults.registerDefaults(TQBond::factoryDefaults());
        defaults.registerDefaults(TQPolyhedron::factoryDefaults());
        defaults.registerDefaults(TQVolumetricDataset::factoryDefaults());
        // These calls must stay below the registrations, or the classes would load values that are
        // not there yet.
        TQBond::loadDefaults();
        TQBondSpecification::loadDefaults();
        TQPolyhedron::loadDefaults();
    }

public:
    // Only the label and position are set. A test that depends on radius or visibility sets it on
    // the atom itself.
    static std::shared_ptr<TQAtom> atomAt(const QString &label, double x, double y, double z)
    {
        auto atom = TQAtom::create();
        atom->setLabel(label);
        atom->setOrthoCoordinates(VectorRec(x, y, z));
        return atom;
    }

    // The atoms need not belong to any structure, which lets tests build bonds that reach outside
    // one. Without a rule the bond's spec is set to null.
    static std::shared_ptr<TQBond> bondBetween(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b,
                                               const std::shared_ptr<TQBondSpecification> &rule = nullptr)
    {
        auto bond = TQBond::create();
        bond->setAtom1(a);
        bond->setAtom2(b);
        bond->setSpec(rule);
        return bond;
    }

    static std::shared_ptr<TQAtomVector> vectorOn(const std::shared_ptr<TQAtom> &host)
    {
        auto vector = TQAtomVector::create();
        vector->setHostAtom(host);
        return vector;
    }
};

// Counts the notices of one name that a sender posts while it exists.
class TQNoticeCounter
{
public:
    TQNoticeCounter(const QString &name, const void *sender)
    {
        m_token = TQNotificationCenter::defaultCenter().addObserver(name, sender,
                                                                    [this](const TQNotification &) { ++m_count; });
    }
    ~TQNoticeCounter() { TQNotificationCenter::defaultCenter().removeObserver(m_token); }
    // The registered callback holds this object's address, so a copy would not be counted for and
    // would remove the same token a second time.
    TQNoticeCounter(const TQNoticeCounter &) = delete;
    TQNoticeCounter &operator=(const TQNoticeCounter &) = delete;

    int count() const { return m_count; }

private:
    TQNotificationCenter::Token m_token = 0;
    int m_count = 0;
};
