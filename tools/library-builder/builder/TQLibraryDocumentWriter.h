#pragma once

#include "TQLibraryStructure.h"

#include <QByteArray>

#include <vector>

// A whole library document: the format version, the window state and the
// structure records, plain or in the compressed form.
class TQLibraryDocumentWriter
{
public:
    static constexpr std::uint32_t kFormatVersion = 10;
    // Seconds per structure when a document of several structures animates.
    static constexpr double kAnimationTimePerStructure = 1.0;

    static QByteArray documentBytes(const std::vector<TQLibraryStructure> &structures, bool compressed);
    // The window as the library opens it: legend shown, the structures list
    // shown when there are several structures (which then play as frames).
    static QByteArray windowStateRecord(size_t structureCount);
};
