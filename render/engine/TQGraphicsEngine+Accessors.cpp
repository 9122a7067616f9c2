/*
 * Answers the drawing code's questions about sizes, projection and shared properties, and builds
 * the basis that lines a shape up with an axis. Sizes depend on the active plot specs, since
 * side-by-side stereo gives each eye half the width, and on the tile when exporting. The label
 * scale, viewport and active plot specs are read here under m_propertyMutex and handed out as
 * copies, so a caller works with a stable value after the lock is gone.
 */
#include "render/engine/TQGraphicsEngine.h"

#include "display/TQPlotSpecs.h"
#include "foundation/MatrixMath.h"
#include "render/engine/TQGraphViewInterface.h"
#include "render/engine/TQTransferFunctionTexture.h"

#include <atomic>
#include <cmath>

namespace {

std::atomic<int> nextAtomID{0};

bool isSideBySideStereo(const std::shared_ptr<TQPlotSpecs> &plotSpecs)
{
    return plotSpecs && plotSpecs->useStereo() && plotSpecs->stereoMode() == 2;
}

// Turns the axis by the orientation and returns it with unit length; an axis of zero length
// becomes +z. The second division, in single precision, takes out the rounding left by the casts
// from double.
std::array<float, 3> normalisedAxisDirection(const std::array<float, 3> &axis, const MatrixRec &orientation)
{
    const VectorRec turned = matrixTimesVector(orientation, vectorRecMake(axis[0], axis[1], axis[2]));
    const double length = std::sqrt(turned.x * turned.x + turned.y * turned.y + turned.z * turned.z);
    std::array<float, 3> d = length > 0.0
                                 ? std::array<float, 3>{float(turned.x / length), float(turned.y / length),
                                                        float(turned.z / length)}
                                 : std::array<float, 3>{0.0f, 0.0f, 1.0f};
    const float singleLength = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (float &component : d)
        component /= singleLength;
    return d;
}

std::array<float, 3> cross(const std::array<float, 3> &a, const std::array<float, 3> &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

std::array<float, 3> normalised(const std::array<float, 3> &v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector is returned as it is, since dividing would give NaN.
    if (length == 0.0f)
        return v;
    return {v[0] / length, v[1] / length, v[2] / length};
}

// Writes rows 0 to 2 and leaves the fourth row to the caller.
void setColumn(GLMatrix4 &matrix, int column, const std::array<float, 3> &v)
{
    for (int row = 0; row < 3; ++row)
        matrix.at(row, column) = v[std::size_t(row)];
}

} // namespace

float TQGraphicsEngine::backingScaleFactor() const
{
    if (m_graphView == nullptr)
        return 1.0f;
    const auto factor = float(m_graphView->backingScaleFactor());
    // A view that reports 0 counts as unscaled.
    return factor == 0.0f ? 1.0f : factor;
}

int TQGraphicsEngine::viewportWidth() const
{
    return isSideBySideStereo(activePlotSpecs()) ? m_viewportWidth / 2 : m_viewportWidth;
}

int TQGraphicsEngine::imageWidth() const
{
    return isSideBySideStereo(activePlotSpecs()) ? m_imageWidth / 2 : m_imageWidth;
}

int TQGraphicsEngine::exportSectionWidth() const
{
    // Starts from the full image width, not the halved one of imageWidth(), and drops the
    // fraction: 3000 pixels at a projection scale of 3 give 1000.
    return int(m_imageWidth / m_exportTile.projectionScale[0]);
}

int TQGraphicsEngine::exportSectionHeight() const
{
    return int(m_imageHeight / m_exportTile.projectionScale[1]);
}

GLMatrix4 TQGraphicsEngine::overallProjectionMatrix() const
{
    // During an export the matrix stored in the engine takes the place of the plot specs' own.
    if (m_exportTile.exporting) {
        GLMatrix4 matrix;
        std::copy(m_overallProjectionMatrix.begin(), m_overallProjectionMatrix.end(), matrix.m);
        return matrix;
    }
    const std::shared_ptr<TQPlotSpecs> plotSpecs = activePlotSpecs();
    return plotSpecs ? plotSpecs->projectionMatrix() : GLMatrix4{};
}

std::array<double, 2> TQGraphicsEngine::labelScale() const
{
    std::lock_guard guard(m_propertyMutex);
    return m_labelScale;
}

void TQGraphicsEngine::setLabelScale(std::array<double, 2> scale)
{
    std::lock_guard guard(m_propertyMutex);
    m_labelScale = scale;
}

std::array<double, 2> TQGraphicsEngine::viewport() const
{
    std::lock_guard guard(m_propertyMutex);
    return m_viewport;
}

std::shared_ptr<TQPlotSpecs> TQGraphicsEngine::activePlotSpecs() const
{
    std::lock_guard guard(m_propertyMutex);
    // The returned pointer keeps the specs alive even if another thread sets new ones meanwhile.
    return m_activePlotSpecs;
}

void TQGraphicsEngine::setActivePlotSpecs(std::shared_ptr<TQPlotSpecs> plotSpecs)
{
    std::lock_guard guard(m_propertyMutex);
    m_activePlotSpecs = std::move(plotSpecs);
}

GLuint TQGraphicsEngine::transferFunctionTexture() const
{
    return m_transferFunctionTexture->texture();
}

int TQGraphicsEngine::atomID()
{
    // Returns the value before the addition, so the first ID is 0. The counter is shared by all
    // engines and safe to advance from several threads.
    return nextAtomID.fetch_add(1);
}

GLMatrix4 TQGraphicsEngine::basisForAxis_withOrientationMatrix(const std::array<float, 3> &axis,
                                                                const MatrixRec &orientationMatrix)
{
    const std::array<float, 3> d = normalisedAxisDirection(axis, orientationMatrix);
    GLMatrix4 basis;
    basis.at(3, 3) = 1.0f;
    // Tested on the turned, unit-length direction. Within this tolerance the third column becomes
    // exactly +y or -y, whichever way the axis points.
    if (std::fabs(d[0]) < 0.0001f && std::fabs(d[2]) < 0.0001f) {
        // Along the y axis the cross product with y vanishes: a fixed basis.
        const float s = d[1] > 0.0f ? 1.0f : -1.0f;
        setColumn(basis, 0, {1.0f, 0.0f, 0.0f});
        setColumn(basis, 1, {0.0f, 0.0f, 1.0f});
        setColumn(basis, 2, {0.0f, s, 0.0f});
        return basis;
    }
    // The columns are d x y, then that column x d, then d itself. For d = (0, 0, 1) they are (-1,
    // 0, 0), (0, 1, 0) and (0, 0, 1).
    const std::array<float, 3> column0 = normalised(cross(d, {0.0f, 1.0f, 0.0f}));
    setColumn(basis, 0, column0);
    setColumn(basis, 1, normalised(cross(column0, d)));
    setColumn(basis, 2, d);
    return basis;
}
