#pragma once

#include "foundation/TQAtomicProperty.h"
#include "foundation/ValueRecords.h"
#include "platform/TQCodingObject.h"

#include <QString>

#include <memory>

// One point of three doubles boxed as an object, for collections of points
// (the polyhedron drawing keeps its staging vertices in them). The three
// properties are atomic. Archived as doubles under "x", "y", "z".
class TQPoint : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQPoint)

    TQPoint() = default;
    TQPoint(const TQPoint &) = delete;
    TQPoint &operator=(const TQPoint &) = delete;

    static std::shared_ptr<TQPoint> createWithX_y_z(double x, double y, double z);
    static std::shared_ptr<TQPoint> createWithVectorRec(VectorRec vector);

    void init();
    void initWithX_y_z(double x, double y, double z);
    // A null point leaves (0,0,0).
    void initWithPoint(const std::shared_ptr<const TQPoint> &other);
    void initWithVectorRec(VectorRec vector);

    VectorRec vectorRec() const;
    double x() const { return m_x.load(); }
    void setX(double x) { m_x.store(x); }
    double y() const { return m_y.load(); }
    void setY(double y) { m_y.store(y); }
    double z() const { return m_z.load(); }
    void setZ(double z) { m_z.store(z); }

    // 1 when the other point is null or this coordinate is greater, -1 when it
    // is smaller, 0 otherwise.
    int compareByX(const std::shared_ptr<const TQPoint> &other) const;
    int compareByY(const std::shared_ptr<const TQPoint> &other) const;
    int compareByZ(const std::shared_ptr<const TQPoint> &other) const;

    // Wraps each coordinate into the unit cell (wrapFraction).
    void moveIntoCell();
    QString description() const;

    // A new point of the receiver's class, initialised from it.
    virtual std::shared_ptr<TQPoint> copyWithZone() const;

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    TQAtomicProperty<double> m_x{0.0};
    TQAtomicProperty<double> m_y{0.0};
    TQAtomicProperty<double> m_z{0.0};
};
