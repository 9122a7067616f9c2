// Copies of what the volume uploaded, read back from its GL buffers: for
// export and for checking what the GPU holds.
#include "render/scene/TQGraphicsVolume.h"

#include <cstring>

namespace {

// The whole contents of one buffer as values of T, read through the array
// binding; empty without a buffer or when it cannot be mapped.
template <typename T>
std::vector<T> readVolumeBuffer(GLuint buffer)
{
    std::vector<T> values;
    if (buffer == 0)
        return values;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLint64 bytes = 0;
    glGetBufferParameteri64v(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    const std::size_t count = bytes > 0 ? std::size_t(bytes) / sizeof(T) : 0;
    if (count > 0) {
        const void *mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(T)), GL_MAP_READ_BIT);
        if (mapped) {
            values.resize(count);
            std::memcpy(values.data(), mapped, count * sizeof(T));
            glUnmapBuffer(GL_ARRAY_BUFFER);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return values;
}

// Every index repeated the given number of times in a row.
std::vector<uint32_t> repeatedVolumeIndices(const std::vector<uint32_t> &indices, std::size_t times)
{
    std::vector<uint32_t> repeated;
    repeated.reserve(indices.size() * times);
    for (uint32_t index : indices)
        repeated.insert(repeated.end(), times, index);
    return repeated;
}

} // namespace

std::vector<float> TQGraphicsVolume::getVertices() const
{
    return m_activePrefab ? readVolumeBuffer<float>(m_activePrefab->vertexBuffer()) : std::vector<float>();
}

std::vector<float> TQGraphicsVolume::getNormals() const
{
    std::vector<float> normals =
        m_activePrefab ? readVolumeBuffer<float>(m_activePrefab->vertexNormalBuffer()) : std::vector<float>();
    // Stored pointing into the shown region; handed out pointing away from it.
    for (float &component : normals)
        component = -component;
    return normals;
}

std::vector<float> TQGraphicsVolume::getTexCoordinates() const
{
    return m_activePrefab ? readVolumeBuffer<float>(m_activePrefab->vertexValueBuffer()) : std::vector<float>();
}

std::vector<uint32_t> TQGraphicsVolume::elementIndices() const
{
    if (!m_activePrefab)
        return {};
    std::vector<uint32_t> indices = readVolumeBuffer<uint32_t>(m_activePrefab->meshElementBuffer());
    indices.resize(std::min<std::size_t>(indices.size(), std::size_t(m_activePrefab->numberOfTriangles())));
    return indices;
}

std::vector<uint32_t> TQGraphicsVolume::getIndices() const
{
    return repeatedVolumeIndices(elementIndices(), 2);
}

std::vector<uint32_t> TQGraphicsVolume::getIndicesWithTexCoords() const
{
    return repeatedVolumeIndices(elementIndices(), 3);
}

std::vector<float> TQGraphicsVolume::getPoints() const
{
    std::vector<float> points = readVolumeBuffer<float>(m_pointCloudVertexBuffer);
    points.resize(std::min<std::size_t>(points.size(), std::size_t(3 * m_numberOfPoints)));
    return points;
}

std::vector<float> TQGraphicsVolume::getIntensities() const
{
    std::vector<float> intensities = readVolumeBuffer<float>(m_pointCloudIntensityBuffer);
    intensities.resize(std::min<std::size_t>(intensities.size(), std::size_t(m_numberOfPoints)));
    return intensities;
}
