// The per-thread memory of bond-end atoms: an atom met again in its place is
// not read again, and whatever shares or takes a place, every answer is the
// atom's own.
#include "model/TQAtom.h"
#include "render/atoms_bonds/TQRecentBondEnds.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

TQBondEndValues recentValuesNamed(float name)
{
    TQBondEndValues values{};
    values.frac[0] = name;
    values.sphereRadius = name;
    return values;
}

} // namespace

TEST(RecentBondEnds, AnAtomMetAgainIsNotReadAgainAndEveryAnswerIsItsOwn)
{
    std::vector<std::shared_ptr<TQAtom>> atoms;
    for (int i = 0; i < 4000; ++i) // far more than the places: atoms share places and push each other out
        atoms.push_back(std::make_shared<TQAtom>());
    std::map<const TQAtom *, float> names;
    for (std::size_t i = 0; i < atoms.size(); ++i)
        names[atoms[i].get()] = float(i);
    std::map<const TQAtom *, int> reads;
    const auto read = [&](const TQAtom *atom) {
        ++reads[atom];
        return recentValuesNamed(names.at(atom));
    };

    TQRecentBondEnds recent;
    // Each atom three times in a row, as a crystal's atom starts its bonds.
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(recent.valuesOf(atoms[7].get(), read).frac[0], 7.0f);
    EXPECT_EQ(reads[atoms[7].get()], 1);

    // Then all of them, twice over: the answers stay right whether met or read.
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            const TQBondEndValues &values = recent.valuesOf(atoms[i].get(), read);
            ASSERT_EQ(values.frac[0], float(i));
            ASSERT_EQ(values.sphereRadius, float(i));
        }
    int reread = 0;
    for (const auto &[atom, count] : reads)
        reread += count > 1 ? 1 : 0;
    EXPECT_GT(reread, 0); // the memory is bounded: some were pushed out and read again
}
