/*
 * Gives query tests a new structure for each test, with short builders for the atoms and bonds
 * that go into it. The static builders never touch the structure: a test makes atoms, joins them
 * with bonds, then hands both over through setAtoms and setBonds before it queries. Results are
 * compared through identities, which looks at atom pointers, so two atoms with the same element,
 * label and position still count as different.
 */
#pragma once

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQSite.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"
#include "tests/structure/TQStructureTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

// The structure environment with a new structure, and small builders of
// element atoms and bonds for the query tests.
class StructureQueryTest : public TQStructureTestEnvironment
{
protected:
    void SetUp() override
    {
        TQStructureTestEnvironment::SetUp();
        structure = TQStructure::create();
    }

public:
    static std::shared_ptr<TQAtom> atom(const QString &symbol, VectorRec position = VectorRec(0, 0, 0),
                                        const QString &label = QString())
    {
        auto made = TQAtom::create();
        made->initWithElement(symbol);
        made->setOrthoCoordinates(position);
        made->setLabel(label);
        made->setVisible(true);
        return made;
    }

    // The atoms are not added to the structure by being bonded; a test passes them to setAtoms as
    // well.
    static std::shared_ptr<TQBond> bond(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b,
                                        bool primary = true)
    {
        auto made = TQBond::create();
        made->setAtom1(a);
        made->setAtom2(b);
        made->setIsPrimaryBond(primary);
        return made;
    }

    // The atoms, as a set of identities.
    static std::multiset<const TQAtom *> identities(const TQAtomArrayRef &atoms)
    {
        // Repeats are kept, so a query that answers an atom twice does not compare equal to one
        // that answers it once. A null array gives the same empty set as an empty array.
        std::multiset<const TQAtom *> set;
        if (atoms) {
            for (const std::shared_ptr<TQAtom> &a : *atoms)
                set.insert(a.get());
        }
        return set;
    }

    static std::multiset<const TQAtom *> identities(std::initializer_list<std::shared_ptr<TQAtom>> atoms)
    {
        std::multiset<const TQAtom *> set;
        for (const std::shared_ptr<TQAtom> &a : atoms)
            set.insert(a.get());
        return set;
    }

    void setAtoms(std::initializer_list<std::shared_ptr<TQAtom>> atoms)
    {
        structure->setAtoms(makeObjectArray(TQObjectArray<TQAtom>(atoms)));
    }

    void setBonds(std::initializer_list<std::shared_ptr<TQBond>> bonds)
    {
        structure->setBonds(makeObjectArray(TQObjectArray<TQBond>(bonds)));
    }

    std::shared_ptr<TQStructure> structure;
};
