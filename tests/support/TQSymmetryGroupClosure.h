#pragma once

#include "model/TQSymmetryOperator.h"

#include <QStringList>

#include <memory>
#include <vector>

// The full operator list of a space group, made from a few generators in
// coordinate-triplet text ("-y,x,z", "x,y+1/2,z+1/2" for a centring
// translation): the closure of the identity and the generators under
// composition, translations taken modulo whole cells. The identity comes
// first, then the operators in the order they are found. Throws
// std::runtime_error when the closure grows past 192 operators (a generator
// with a translation that is no common fraction never closes).
std::vector<std::shared_ptr<TQSymmetryOperator>> symmetryOperatorsClosingGenerators(const QStringList &generators);

// Generators of the space groups the tests use.
namespace TQSpaceGroupGenerators {
// F m -3 m (225): face centring, 4-fold about z, 3-fold about [111], inversion.
QStringList fm3m();
// F d -3 m (227) in origin choice 1 (origin on -43m): face centring, 4_1
// screw about z, 3-fold about [111], inversion through 1/8,1/8,1/8.
QStringList fd3mOriginChoice1();
// P 42/m n m (136): 4_2 screw about z, the n-glide's 2-fold about y, inversion.
QStringList p42mnm();
// P 21/c (14): 2_1 screw about y with the c-glide, inversion.
QStringList p21c();
} // namespace TQSpaceGroupGenerators
