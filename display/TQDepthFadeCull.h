#pragma once

class TQPlotSpecs;

// What depth fading leaves out entirely: with a base that fades to nothing,
// whatever lies wholly beyond the far base, or wholly before the near base,
// is not drawn. The profile is read once, when the cull is made.
class TQDepthFadeCull
{
public:
    // No fading, or no settings: nothing is culled.
    explicit TQDepthFadeCull(const TQPlotSpecs *settings);

    bool cullsAny() const { return m_cullsFar || m_cullsNear; }
    // A point at view depth z.
    bool isCulled(double z) const { return (m_cullsFar && z < m_farDepth) || (m_cullsNear && z > m_nearDepth); }
    // A span between two view depths: culled only when both ends lie beyond
    // the same base.
    bool isSpanCulled(double z1, double z2) const
    {
        return (m_cullsFar && z1 < m_farDepth && z2 < m_farDepth) ||
               (m_cullsNear && z1 > m_nearDepth && z2 > m_nearDepth);
    }

private:
    bool m_cullsFar = false;
    bool m_cullsNear = false;
    float m_farDepth = 0.0f;
    float m_nearDepth = 0.0f;
};
