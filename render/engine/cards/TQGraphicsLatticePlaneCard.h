#pragma once

#include "foundation/ValueRecords.h"

#include <memory>

class TQLatticePlane;

// What one queued lattice plane looks like to its GPU buffers. Unlike the
// other cards the colour's alpha counts: it is the plane's opacity.
class TQGraphicsLatticePlaneCard
{
public:
    TQGraphicsLatticePlaneCard() = default;

    void initWithLatticePlane(const std::shared_ptr<TQLatticePlane> &plane);
    static std::shared_ptr<TQGraphicsLatticePlaneCard>
    createWithLatticePlane(const std::shared_ptr<TQLatticePlane> &plane);

    // Not equal to nothing; otherwise showMultiple, indices, slider position
    // and RGBA colour. The plane object itself is not compared.
    bool isEqual(const TQGraphicsLatticePlaneCard *other) const;

    bool showMultiple() const { return m_showMultiple; }
    void setShowMultiple(bool showMultiple) { m_showMultiple = showMultiple; }
    VectorRec indices() const { return m_indices; }
    void setIndices(VectorRec indices) { m_indices = indices; }
    double sliderFrac() const { return m_sliderFrac; }
    void setSliderFrac(double sliderFrac) { m_sliderFrac = sliderFrac; }
    ColorRec color() const { return m_color; }
    void setColor(ColorRec color) { m_color = color; }
    const std::shared_ptr<TQLatticePlane> &plane() const { return m_plane; }
    void setPlane(std::shared_ptr<TQLatticePlane> plane) { m_plane = std::move(plane); }

private:
    bool m_showMultiple = false;
    VectorRec m_indices;
    double m_sliderFrac = 0.0;
    ColorRec m_color;
    std::shared_ptr<TQLatticePlane> m_plane;
};
