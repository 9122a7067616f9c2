/*
 * Keeps two pictures in one shared record; getters and setters copy them under its single mutex.
 */
#include "foundation/TQStructureKindImages.h"

#include <mutex>

namespace {

struct KindImages {
    std::mutex mutex;
    QImage crystal;
    QImage molecule;
};

KindImages &images()
{
    // Built on first use, which C++ makes thread-safe.
    static KindImages instance;
    return instance;
}

// Takes a reference into images() so that the copy happens while the lock is held.
QImage read(const QImage &image)
{
    std::lock_guard lock(images().mutex);
    return image;
}

void write(QImage &image, const QImage &value)
{
    std::lock_guard lock(images().mutex);
    image = value;
}

} // namespace

QImage TQStructureKindImages::crystalImage()
{
    return read(images().crystal);
}

void TQStructureKindImages::setCrystalImage(const QImage &image)
{
    write(images().crystal, image);
}

QImage TQStructureKindImages::moleculeImage()
{
    return read(images().molecule);
}

void TQStructureKindImages::setMoleculeImage(const QImage &image)
{
    write(images().molecule, image);
}
