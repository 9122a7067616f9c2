#pragma once

#include <cstddef>
#include <cstdint>

// The built-in space-group tables: the 230 space groups in all their tabulated
// settings, and the alternative symbols some files use. The rows come from
// tools/spacegroups/ (generated into TQSpaceGroupTables.cpp); the lookups over
// them are in TQSpaceGroupLookup.h.

// Number of the row that ends each table; every scan stops at the first row
// numbered above 230.
inline constexpr std::int32_t kSpaceGroupTerminatorNumber = 231;

// Setting codes of the rows: monoclinic 10, 20, 30 for unique axis a, b, c plus
// the cell choice; orthorhombic 101..106 for the six axis settings; 30 for
// every tetragonal row; 112 and 111 for rhombohedral groups on hexagonal and
// rhombohedral axes; 0 for a group with a single setting.
inline constexpr std::uint8_t kSpaceGroupSettingRhombohedralOnHexagonalAxes = 112;
inline constexpr std::uint8_t kSpaceGroupSettingRhombohedralAxes = 111;

struct SpaceGroupRec {
    std::int32_t number;       // 1..230
    const char *schoenflies;   // "C2h(5)"; only in the first row of a number (both rows of an R group)
    const char *shortSymbol;   // "P 21/c"; empty in some monoclinic rows
    const char *fullSymbol;    // "P 1 21/c 1"
    std::uint8_t setting;      // setting code, 0 for a single setting
    std::uint8_t origin;       // origin choice 1 or 2, 0 for a group with one origin
    std::int32_t operatorCount; // general positions of one lattice point
};

struct SpaceGroupAliasRec {
    std::int16_t number;
    const char *standardSymbol;
    const char *alternativeSymbol;
};

// Rows in ascending number, ended by a row numbered kSpaceGroupTerminatorNumber.
extern const SpaceGroupRec spaceGroupTable[];
extern const std::size_t spaceGroupTableRowCount; // rows before the terminator

// Alternative symbols, ended by a row numbered kSpaceGroupTerminatorNumber
// whose symbols read "END".
extern const SpaceGroupAliasRec spaceGroupAliasTable[];
extern const std::size_t spaceGroupAliasTableRowCount;
