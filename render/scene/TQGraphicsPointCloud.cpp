/*
 * Uploads point records parsed by TQPointCloudRecords to GL and draws them as GL_POINTS. init()
 * must first obtain the GL names from the engine. Each loader then replaces the point buffer's
 * contents and sets m_totalPoints, the count the draw call relies on. The attribute layout is set
 * at every draw, so the loaders only fill buffers. Loading a surface from a grid file sets that
 * count to zero, so drawing then does nothing.
 */
#include "render/scene/TQGraphicsPointCloud.h"

#include "display/TQPlotSpecs.h"
#include "display/TQPointCloudRecords.h"
#include "platform/TQLog.h"
#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsPrefabProgramInputs.h"
#include "render/engine/TQPassUniforms.h"
#include "structure/TQStructure.h"

#include <QFile>

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

// Stride between two points. The draw call reads floats 0 to 3 of each record, so kFloatsPerPoint
// must be at least 4.
constexpr GLsizei kPointCloudRecordBytes = GLsizei(TQPointCloudRecords::kFloatsPerPoint * sizeof(float));
// The scene settings' scale as the program's point scale.
constexpr double kPointCloudScaleDivisor = 29.0;

// Gives nullopt only when the file cannot be opened; an empty file still gives an empty text,
// which the callers parse. The file is opened without text mode, so line endings reach the parser
// unchanged.
std::optional<QByteArray> pointCloudFileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TQLog::processLog(QStringLiteral("TQGraphicsPointCloud: cannot read %1").arg(path));
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

TQGraphicsPointCloud::~TQGraphicsPointCloud()
{
    releaseVertexArray(m_pointDataVertexArray);
    releaseBuffer(m_pointDataBuffer);
    releaseBuffer(m_triangleDataBuffer);
}

// Without an engine the three names stay 0, and the zero vertex array later makes the draw call
// return early.
void TQGraphicsPointCloud::init()
{
    TQGraphicsObject::init();
    m_dimensions = {0, 0, 0};
    m_totalPoints = 0;
    m_totalTriangles = 0;
    const std::shared_ptr<TQPassContext> engine = engineForNames();
    if (!engine)
        return;
    engine->glNames().generateVertexArrays_count(&m_pointDataVertexArray, 1);
    engine->glNames().generateBuffers_count(&m_pointDataBuffer, 1);
    engine->glNames().generateBuffers_count(&m_triangleDataBuffer, 1);
}

void TQGraphicsPointCloud::uploadPoints(const TQPointCloudRecords &records)
{
    const std::vector<float> &points = records.points();
    // The size is in bytes: 400 floats take 1600. glBufferData replaces the whole store, so a
    // shorter cloud leaves nothing of a longer one behind. The point count is left to the caller.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(points.size() * sizeof(float)), points.data(), GL_STATIC_DRAW);
}

void TQGraphicsPointCloud::uploadPointCloud(const TQPointCloudRecords &records)
{
    glBindBuffer(GL_ARRAY_BUFFER, m_pointDataBuffer);
    uploadPoints(records);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_totalPoints = records.pointCount();
}

// An empty list keeps the cloud and dimensions loaded before. Of the loaders, only this one sets
// m_dimensions.
void TQGraphicsPointCloud::importVolumeFromImages(const QList<QImage> &images)
{
    if (images.isEmpty())
        return;
    const TQPointCloudRecords records = TQPointCloudRecords::fromImages(images);
    m_dimensions = records.dimensions();
    glBindVertexArray(m_pointDataVertexArray);
    uploadPointCloud(records);
    glBindVertexArray(0);
}

// An unreadable file leaves the previous cloud in place, since nothing is uploaded and the count
// is not touched.
void TQGraphicsPointCloud::loadVolumeFromPointList(const QString &path)
{
    if (const std::optional<QByteArray> text = pointCloudFileText(path))
        uploadPointCloud(TQPointCloudRecords::fromPointList(*text));
}

void TQGraphicsPointCloud::loadVolumeFromMap(const QString &path)
{
    if (const std::optional<QByteArray> text = pointCloudFileText(path))
        uploadPointCloud(TQPointCloudRecords::fromMap(*text));
}

void TQGraphicsPointCloud::loadSurfaceFromGridFile(const QString &path)
{
    const std::optional<QByteArray> text = pointCloudFileText(path);
    if (!text)
        return;
    const TQPointCloudRecords records = TQPointCloudRecords::fromGridFile(*text);
    // Leaving before the first GL call keeps the earlier cloud when the grid text yields no
    // triangles.
    if (records.triangleCount() == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_pointDataBuffer);
    uploadPoints(records);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The triangles become the vertex array's element array.
    const std::vector<uint32_t> &triangles = records.triangles();
    // The element array binding is part of the vertex array's state, so the vertex array must be
    // bound first. It is also unbound first: binding element buffer 0 while it is still bound
    // would detach the triangles from it.
    glBindVertexArray(m_pointDataVertexArray);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_triangleDataBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(triangles.size() * sizeof(uint32_t)), triangles.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    // Surfaces from grid files have no point records to draw.
    m_totalPoints = 0;
    m_totalTriangles = records.triangleCount();
}

void TQGraphicsPointCloud::setDrawUniforms(GLuint program, const TQStructure *structure,
                                           const TQPassContext &engine) const
{
    using Inputs = TQGraphicsPrefabProgramInputs;
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    const GLMatrix4 zero{};
    Inputs::setMatrix(program, "projectionMatrix", plotSpecs ? plotSpecs->projectionMatrix() : zero, false);
    Inputs::setMatrix(program, "orientationMatrix", structure ? structure->glOriMat() : zero, true);
    const VectorRec centre = structure ? structure->plotCentre() : VectorRec{};
    Inputs::setFloats(program, "structureCentre", {float(centre.x), float(centre.y), float(centre.z), 0.0f});
    // Size of one pixel as a fraction of the viewport: 800 by 600 gives 0.00125 and about 0.00167.
    // The lower bound of 1 prevents a division by zero for an empty viewport.
    Inputs::setFloats(program, "pixelSize", {1.0f / float(std::max(engine.viewportWidth(), 1)),
                                             1.0f / float(std::max(engine.viewportHeight(), 1))});
    // Peel against the layers before only inside a transparent layer; in the
    // opaque pass there is no depth texture to compare with.
    TQPassUniforms::setPeeling(program, plotSpecs && plotSpecs->transparent());
    // A plot scale of 58 gives 2.0; without plot specs the scale is 0.
    Inputs::setFloats(program, "scale", {float((plotSpecs ? plotSpecs->scale() : 0.0) / kPointCloudScaleDivisor)});
}

void TQGraphicsPointCloud::drawInStructure_withGraphicsEngine(const TQStructure *structure, TQPassContext &engine)
{
    if (m_totalPoints == 0 || m_pointDataVertexArray == 0)
        return;
    const GLuint program = engine.setActiveShaderProgram(QStringLiteral("pointCloudShader"));
    if (program == 0)
        return;
    glBindVertexArray(m_pointDataVertexArray);
    // glVertexAttribPointer records the buffer bound at the time of the call, so this binding has
    // to come before the two attribute set-ups.
    glBindBuffer(GL_ARRAY_BUFFER, m_pointDataBuffer);
    setDrawUniforms(program, structure, engine);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kPointCloudRecordBytes, nullptr);
    glEnableVertexAttribArray(0);
    // The fourth float of each record, 12 bytes in, goes to attribute 1 as a single value;
    // attribute 0 takes the three floats before it.
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, kPointCloudRecordBytes,
                          reinterpret_cast<const void *>(3 * sizeof(float)));
    glEnableVertexAttribArray(1);
    glDrawArrays(GL_POINTS, 0, GLsizei(m_totalPoints));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    TQGLChecks::checkGLError();
}
