#pragma once

#include "render/engine/TQGraphicsObject.h"

#include <memory>
#include <span>

class TQStructure;
struct BondLabelRecords;

// The GPU side of one structure's bond distance labels: five instance
// buffers (atlas rectangle, the two atoms' stored coordinates, the drawn
// radius at each atom, the bond's radius) and the structure's label atlas.
class TQGraphicsBondLabelBuffers : public TQGraphicsObject
{
public:
    TQGraphicsBondLabelBuffers() = default;
    ~TQGraphicsBondLabelBuffers() override;

    // Takes the active engine as creator and has it make the five buffers.
    void init();
    static std::shared_ptr<TQGraphicsBondLabelBuffers> create();
    // Hands the buffers and the texture back to the creator; total becomes 0.
    void clear();

    // Uploads the per-label arrays (GL_STATIC_DRAW); total becomes the count.
    void uploadRecords(const BondLabelRecords &records);

    GLuint bondLabelTexCoordBuffer() const { return m_bondLabelTexCoordBuffer; }
    GLuint bondAtomOnePositionBuffer() const { return m_bondAtomOnePositionBuffer; }
    GLuint bondAtomTwoPositionBuffer() const { return m_bondAtomTwoPositionBuffer; }
    GLuint radiusBuffer() const { return m_radiusBuffer; }
    GLuint bondRadiusBuffer() const { return m_bondRadiusBuffer; }
    GLuint labelTexture() const { return m_labelTexture; }
    void setLabelTexture(GLuint texture) { m_labelTexture = texture; }
    unsigned total() const { return m_total; }
    void setTotal(unsigned total) { m_total = total; }
    std::shared_ptr<TQStructure> structure() const { return m_structure.lock(); }
    void setStructure(const std::shared_ptr<TQStructure> &structure) { m_structure = structure; }
    // Below 1 when the atlas drew the glyphs smaller than asked to fit the
    // texture size limit; the draw scales them back up.
    float glyphScale() const { return m_glyphScale; }
    void setGlyphScale(float scale) { m_glyphScale = scale; }

private:
    GLuint m_bondLabelTexCoordBuffer = 0;
    GLuint m_bondAtomOnePositionBuffer = 0;
    GLuint m_bondAtomTwoPositionBuffer = 0;
    GLuint m_radiusBuffer = 0;
    GLuint m_bondRadiusBuffer = 0;
    GLuint m_labelTexture = 0;
    unsigned m_total = 0;
    std::weak_ptr<TQStructure> m_structure;
    float m_glyphScale = 1.0f;
};
