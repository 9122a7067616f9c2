#pragma once

#include "foundation/ValueRecords.h"
#include "model/TQAtom.h"
#include "foundation/TQAtomicProperty.h"
#include "model/TQRedBlueStereo.h"
#include "model/TQSelection.h"
#include "platform/TQCodingObject.h"

#include <QColor>
#include <QString>

#include <memory>

// An arrow drawn from an atom: a lattice direction [uvw], a length in
// angstroms from the host's centre to the tip, a shaft radius, a style read
// by the atom-vector renderer and a colour. The host is referenced weakly.
// Drawing the arrow is the renderer's part of the class.
class TQAtomVector : public TQCodingObject, public TQSelection, public TQRedBlueStereo
{
public:
    TQ_CODING_CLASS(TQAtomVector)

    // Root initialiser: zeros, no host.
    TQAtomVector() = default;

    // Red, along [1 1 1], length 2, shaft radius 0.1, style 1, no host.
    void init();
    void initWithAtomVector(const TQAtomVector *vector);

    static std::shared_ptr<TQAtomVector> create();
    static std::shared_ptr<TQAtomVector> createWithAtomVector(const TQAtomVector *vector);
    std::shared_ptr<TQAtomVector> copyWithZone() const;

    // Tip = host's oriented centre + unit(O * direction) * length, and its
    // fractional coordinates O^-1 * tip. The host must exist.
    void updateCoordinatesWithOrientationMatrix_inverseOrientationMatrix(const MatrixRec &orientation,
                                                                         const MatrixRec &inverseOrientation);
    // The host exists and is visible.
    bool isVisible() const;

    double uIndex() const;
    double vIndex() const;
    double wIndex() const;
    void setUIndex(double u);
    void setVIndex(double v);
    void setWIndex(double w);
    QColor colorObject() const;
    // No colour (an invalid QColor) gives opaque black.
    void setColorObject(const QColor &color);
    QString description() const;

    // ---- Selection (the tip's oriented coordinates) ----------------------------

    double zOrthoCoordinate() const override;
    VectorRec centroid() const override;
    int compareByZDescending(const TQSelection *other) const override;
    // On the shaft (within shaftRadius of it, outside the drawn host sphere)
    // or in the head: the circle of 3 shaft radii centred 3 shaft radii back
    // from the tip. Never for a vector whose host is gone or hidden.
    bool containsPoint(double x, double y) const override;

    void optimizeForRedBlueStereo(bool greyscale) override;
    void restoreFromRedBlueStereo() override;

    // ---- Accessors ------------------------------------------------------------

    std::shared_ptr<TQAtom> hostAtom() const { return m_hostAtom.lockReference(); }
    void setHostAtom(const std::shared_ptr<TQAtom> &atom) { m_hostAtom.store(atom); }
    ColorRec color() const { return m_color.load(); }
    void setColor(ColorRec color) { m_color.store(color); }
    VectorRec direction() const { return m_direction.load(); }
    void setDirection(VectorRec direction) { m_direction.store(direction); }
    double length() const { return m_length.load(); }
    void setLength(double length) { m_length.store(length); }
    bool selected() const { return m_selected.load(); }
    void setSelected(bool selected) { m_selected.store(selected); }
    int32_t style() const { return m_style.load(); }
    void setStyle(int32_t style) { m_style.store(style); }
    VectorRec fracCoordinates() const { return m_fracCoordinates.load(); }
    void setFracCoordinates(VectorRec coordinates) { m_fracCoordinates.store(coordinates); }
    VectorRec orthoCoordinates() const { return m_orthoCoordinates.load(); }
    void setOrthoCoordinates(VectorRec coordinates) { m_orthoCoordinates.store(coordinates); }
    double shaftRadius() const { return m_shaftRadius.load(); }
    void setShaftRadius(double radius) { m_shaftRadius.store(radius); }

    static bool supportsSecureCoding() { return true; }
    // The classes a vector's archive holds, its host atom's included.
    static TQCodingClassList codingClasses();
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    void setDirectionComponent(int index, double value);

    TQAtomicProperty<VectorRec> m_fracCoordinates;
    TQAtomicProperty<VectorRec> m_orthoCoordinates;
    // The real colour while a red/blue stereo frame is drawn; never archived
    // or copied.
    ColorRec m_saveColorRec;
    TQAtomicProperty<bool> m_selected;
    TQAtomicProperty<int32_t> m_style;
    TQAtomicProperty<std::weak_ptr<TQAtom>> m_hostAtom;
    TQAtomicProperty<double> m_length;
    TQAtomicProperty<double> m_shaftRadius;
    TQAtomicProperty<VectorRec> m_direction;
    TQAtomicProperty<ColorRec> m_color;
};
