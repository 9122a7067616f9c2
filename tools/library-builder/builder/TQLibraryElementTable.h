#pragma once

#include "foundation/ValueRecords.h"

#include <QHash>
#include <QString>

// Colours and radii of the elements from one of the program's element tables
// (the files of the resources folder "Element Tables"), read through the
// element controller's own file reader. The builder reads the files directly,
// never the user's settings, so the library does not depend on who builds it.
class TQLibraryElementTable
{
public:
    // Throws std::runtime_error when the file cannot be read.
    static TQLibraryElementTable readFile(const QString &path);

    // The colour and radius of a symbol; the program's fallback grey and a
    // radius of 1 A for a symbol the table lacks.
    ColorRec colorForSymbol(const QString &symbol) const;
    double radiusForSymbol(const QString &symbol) const;
    bool containsSymbol(const QString &symbol) const { return m_entries.contains(symbol); }

private:
    struct Entry {
        ColorRec color;
        double radius = 1.0;
    };
    QHash<QString, Entry> m_entries;
};
