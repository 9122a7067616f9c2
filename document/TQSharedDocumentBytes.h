#pragma once

#include "platform/TQReadOnlyFile.h"

#include <QByteArray>

#include <functional>
#include <memory>

// The bytes of the documents being read, held once per file: while one
// importer holds a file's bytes, an importer of the same file shares them,
// and one that asks while the file is being read waits for that read rather
// than reading the file a second time (the viewer and the library's readers
// often open one file at once). A file changed on disc is another file.
class TQSharedDocumentBytes
{
public:
    using Bytes = std::shared_ptr<const QByteArray>;

    // The bytes another reader holds for the file, else those read() gives,
    // shared from then on. None from read() is shared with nobody: the next
    // reader tries again. An exception of read() reaches the caller.
    static Bytes bytesOfFile_read(const TQReadOnlyFile::Identity &file, const std::function<Bytes()> &read);
};
