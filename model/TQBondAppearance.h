#pragma once

#include "foundation/ValueRecords.h"

#include <cstdint>
#include <cstring>
#include <memory>

class TQBondSpecification;

// What a bond holds besides its two atoms: the rule that made it, its style,
// colours, radius, material and flags, and the real colours kept while a
// red/blue stereo frame is drawn. The bonds of one rule mostly hold the same
// values, so bonds share these records (TQSharedRecordProperty).
struct TQBondAppearance {
    std::weak_ptr<TQBondSpecification> spec;
    ColorRec color1{};
    ColorRec color2{};
    ReflectivityRec reflectivity{};
    ColorRec saveColor1{};
    ColorRec saveColor2{};
    double radius = 0.0;
    int32_t style = 0;
    bool showLabel = false;
    bool isPrimaryBond = false;
    bool selected = false;

    bool sameAs(const TQBondAppearance &other) const
    {
        return !spec.owner_before(other.spec) && !other.spec.owner_before(spec) && sameValuesAs(other);
    }

    // The rule given apart, by identity, without a reference taken to it.
    bool sameAs_spec(const TQBondAppearance &values, const std::shared_ptr<TQBondSpecification> &rule) const
    {
        return !spec.owner_before(rule) && !rule.owner_before(spec) && sameValuesAs(values);
    }

    // Everything but the rule.
    bool sameValuesAs(const TQBondAppearance &other) const
    {
        const auto same = [](const auto &a, const auto &b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        const auto sameMaterial = [&same](const ReflectivityRec &a, const ReflectivityRec &b) {
            return same(a.ambient, b.ambient) && same(a.diffuse, b.diffuse) && same(a.specular, b.specular) &&
                   a.focus == b.focus;
        };
        return same(color1, other.color1) && same(color2, other.color2) &&
               sameMaterial(reflectivity, other.reflectivity) && same(saveColor1, other.saveColor1) &&
               same(saveColor2, other.saveColor2) && same(radius, other.radius) && style == other.style &&
               showLabel == other.showLabel && isPrimaryBond == other.isPrimaryBond && selected == other.selected;
    }
};
