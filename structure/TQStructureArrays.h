#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class TQAtom;
class TQAtomDescriptor;
class TQAtomVector;
class TQBond;
class TQBondSpecification;
class TQPolyhedron;
class TQSite;
class TQVolumetricDataset;

// The element arrays a structure holds. Each is immutable once made: a change
// builds a new array and replaces the whole property, so a reader on another
// thread keeps a consistent array for as long as it holds the reference. A
// null reference is an absent array, which is not the same as an empty one.
template <class T>
using TQObjectArray = std::vector<std::shared_ptr<T>>;
template <class T>
using TQObjectArrayRef = std::shared_ptr<const TQObjectArray<T>>;

using TQAtomArrayRef = TQObjectArrayRef<TQAtom>;
using TQAtomDescriptorArrayRef = TQObjectArrayRef<TQAtomDescriptor>;
using TQAtomVectorArrayRef = TQObjectArrayRef<TQAtomVector>;
using TQBondArrayRef = TQObjectArrayRef<TQBond>;
using TQBondSpecificationArrayRef = TQObjectArrayRef<TQBondSpecification>;
using TQPolyhedronArrayRef = TQObjectArrayRef<TQPolyhedron>;
using TQSiteArrayRef = TQObjectArrayRef<TQSite>;
using TQVolumetricDatasetArrayRef = TQObjectArrayRef<TQVolumetricDataset>;

// Each site of a crystal to its position in the crystal's site list.
using TQSiteIndexMap = std::unordered_map<const TQSite *, long long>;

// A new immutable array holding the elements.
template <class T>
TQObjectArrayRef<T> makeObjectArray(TQObjectArray<T> elements)
{
    return std::make_shared<const TQObjectArray<T>>(std::move(elements));
}

// The number of elements; an absent array has none.
template <class T>
std::size_t objectArrayCount(const TQObjectArrayRef<T> &array)
{
    return array ? array->size() : 0;
}
