#pragma once

#include "foundation/ValueRecords.h"
#include "render/engine/TQGraphicsObject.h"

#include <array>
#include <memory>
#include <vector>

class TQPassContext;
class TQPlotSpecs;

// The background grid of a view, a scale reference behind the structures:
// its major spacing follows the plot scale (at least 75 points on screen),
// split into minor intervals wider than 8 points. Flat lines across an
// orthographic view; in perspective the inside of a box seen from its open
// front, with shaded walls. Built in device coordinates every frame, so it
// never turns with the structure.
class TQGraphicsGrid : public TQGraphicsObject
{
public:
    TQGraphicsGrid() = default;
    ~TQGraphicsGrid() override;

    // The active engine becomes the creator; makes the vertex arrays and buffers.
    void init();
    static std::shared_ptr<TQGraphicsGrid> create();

    void updateGridWithGraphicsEngine_maxDim_usePerspective(TQPassContext &engine, double maxDim,
                                                           bool usePerspective);
    void calculateDivisionsWithGraphicsEngine(TQPassContext &engine);
    void updateOrthoGridWithGraphicsEngine(TQPassContext &engine);
    void updatePerspectiveGridWithGraphicsEngine_maxDim(TQPassContext &engine, double maxDim);

    void drawGridWithGraphicsEngine_usePerspective(TQPassContext &engine, bool usePerspective);
    void drawOrthoGridWithGraphicsEngine(TQPassContext &engine);
    void drawPerspectiveGridWithGraphicsEngine(TQPassContext &engine);

    static void checkGLError();

    // Wall shades lit by one or two lights: the cosine between the light
    // direction and the normal, times -0.75 when darkening, else negated, in
    // grey at the grid's opacity. The walls use fixed shades instead.
    ColorRec colorAtLocation_withLight_normal_darken(VectorRec location, VectorRec light, VectorRec normal,
                                                     bool darken) const;
    ColorRec colorAtLocation_withLight1_light2_normal_darken_plotSpecs(VectorRec location, VectorRec light1,
                                                                       VectorRec light2, VectorRec normal, bool darken,
                                                                       const TQPlotSpecs &plotSpecs) const;

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    double tickLabelInterval() const { return m_tickLabelInterval; }
    void setTickLabelInterval(double interval) { m_tickLabelInterval = interval; }
    int numMinorTicks() const { return m_numMinorTicks; }
    void setNumMinorTicks(int count) { m_numMinorTicks = count; }
    int numOrthoGridMajorVertices() const { return m_numOrthoGridMajorVertices; }
    int numOrthoGridMinorVertices() const { return m_numOrthoGridMinorVertices; }
    int numPerspectiveGridMajorVertices() const { return m_numPerspectiveGridMajorVertices; }
    int numPerspectiveGridMinorVertices() const { return m_numPerspectiveGridMinorVertices; }

private:
    void uploadLines(GLuint buffer, const std::vector<float> &lines, int *count);
    void drawLines(GLuint program, GLuint buffer, int count, double grey, double alpha);
    std::array<float, 2> lineStep(TQPassContext &engine, double spacing) const;

    GLuint m_vertexArray = 0;
    GLuint m_orthoGridMajorVertices = 0;
    GLuint m_orthoGridMinorVertices = 0;
    int m_numOrthoGridMajorVertices = 0;
    int m_numOrthoGridMinorVertices = 0;
    GLuint m_perspectiveGridMajorVertices = 0;
    GLuint m_perspectiveGridMinorVertices = 0;
    int m_numPerspectiveGridMajorVertices = 0;
    int m_numPerspectiveGridMinorVertices = 0;
    GLuint m_wallVertexArray = 0;
    GLuint m_perspectiveGridWallVertices = 0;
    GLuint m_perspectiveGridWallColors = 0;
    double m_opacity = 0.0;
    double m_tickLabelInterval = 0.0;
    int m_numMinorTicks = 1;
};
