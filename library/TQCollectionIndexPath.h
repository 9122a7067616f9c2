#pragma once

#include <QtGlobal>

// A position in the icon grid: a section and an item in it.
struct TQCollectionIndexPath {
    qsizetype section = 0;
    qsizetype item = 0;

    friend bool operator==(const TQCollectionIndexPath &, const TQCollectionIndexPath &) = default;
};

// Where a drop lands: onto an item, or before one (the item index may be one
// past the last item: after everything).
enum class TQCollectionDropKind { On, Before };
