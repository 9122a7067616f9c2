#pragma once

#include <QImage>

// The pictures that stand for a crystal and a molecule in lists and previews,
// set once at start-up. Safe from any thread; null images until set.
class TQStructureKindImages
{
public:
    static QImage crystalImage();
    static void setCrystalImage(const QImage &image);
    static QImage moleculeImage();
    static void setMoleculeImage(const QImage &image);
};
