#pragma once

#include "render/engine/TQGraphicsObject.h"

#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

class TQPassContext;
class TQPointCloudRecords;
class TQStructure;

// A cloud of points read from a stack of images or from a point, map or grid
// text, held in one GL buffer and drawn as points with "pointCloudShader".
// The reading itself happens in TQPointCloudRecords; this class uploads and
// draws what it gives.
class TQGraphicsPointCloud : public TQGraphicsObject
{
public:
    TQGraphicsPointCloud() = default;
    ~TQGraphicsPointCloud() override;

    // The creator becomes the active engine; the vertex array and both
    // buffers are made through it.
    void init();

    void importVolumeFromImages(const QList<QImage> &images);
    void loadVolumeFromPointList(const QString &path);
    void loadVolumeFromMap(const QString &path);
    void loadSurfaceFromGridFile(const QString &path);

    void drawInStructure_withGraphicsEngine(const TQStructure *structure, TQPassContext &engine);

    std::array<uint32_t, 3> dimensions() const { return m_dimensions; }
    uint32_t totalPoints() const { return m_totalPoints; }
    uint32_t totalTriangles() const { return m_totalTriangles; }
    GLuint pointDataVertexArray() const { return m_pointDataVertexArray; }
    GLuint pointDataBuffer() const { return m_pointDataBuffer; }
    GLuint triangleDataBuffer() const { return m_triangleDataBuffer; }

private:
    // Uploads the records' points to the point buffer, which must be bound.
    static void uploadPoints(const TQPointCloudRecords &records);
    void uploadPointCloud(const TQPointCloudRecords &records);
    void setDrawUniforms(GLuint program, const TQStructure *structure, const TQPassContext &engine) const;

    GLuint m_pointDataVertexArray = 0;
    GLuint m_pointDataBuffer = 0;
    GLuint m_triangleDataBuffer = 0;
    std::array<uint32_t, 3> m_dimensions{0, 0, 0};
    uint32_t m_totalPoints = 0;
    uint32_t m_totalTriangles = 0;
};
