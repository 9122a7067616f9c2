#pragma once

#include "foundation/ValueRecords.h"

#include <memory>
#include <vector>

// The points of a structure's surface as queued for one frame. Surfaces are
// compared by card identity only.
class TQGraphicsSurfaceCard
{
public:
    TQGraphicsSurfaceCard() = default;

    bool isEqual(const TQGraphicsSurfaceCard &other) const { return this == &other; }

    int numberOfPoints() const { return m_numberOfPoints; }
    void setNumberOfPoints(int count) { m_numberOfPoints = count; }
    const std::shared_ptr<const std::vector<VectorRec>> &points() const { return m_points; }
    void setPoints(std::shared_ptr<const std::vector<VectorRec>> points) { m_points = std::move(points); }

private:
    int m_numberOfPoints = 0;
    std::shared_ptr<const std::vector<VectorRec>> m_points;
};
