#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TQPointCloudScanner;

// The point and triangle records of a point cloud, read from text or from a
// stack of images without any OpenGL, ready to upload as they are.
//
// Every reader refuses what would make records out of nothing: a line that
// does not hold its numbers (or holds NaN or infinity) is left out, a count
// the text does not back up is cut to the lines present, and a triangle that
// names a missing point is dropped; each such repair is written to the
// process log. A text or image stack with nothing usable gives no records.
class TQPointCloudRecords
{
public:
    // Floats per point: x, y, z, intensity; grid-file points lack intensity.
    static constexpr int kFloatsPerPoint = 4;
    static constexpr int kFloatsPerGridPoint = 3;
    // The largest image stack read, in points (16 bytes each).
    static constexpr int64_t kMaximumImagePoints = int64_t(1) << 27;

    // One record per line: an integer (discarded), then x, y, z, intensity.
    static TQPointCloudRecords fromPointList(const QByteArray &text);
    // A header with "POINTS n" ending at "BEGIN DATA", then n point lines.
    static TQPointCloudRecords fromMap(const QByteArray &text);
    // A header with "POINTS n" and "TRIANGLES m" ending at "BEGIN DATA", then
    // n lines of an integer and x, y, z, and m lines of three 1-based indices.
    static TQPointCloudRecords fromGridFile(const QByteArray &text);
    // A record for every pixel of every image: (x/nx, y/ny, image/nz, red/32),
    // ordered by image, then row, then column. All images must share the
    // first one's size.
    static TQPointCloudRecords fromImages(const QList<QImage> &images);

    const std::vector<float> &points() const { return m_points; }
    const std::vector<uint32_t> &triangles() const { return m_triangles; }
    int floatsPerPoint() const { return m_floatsPerPoint; }
    uint32_t pointCount() const { return uint32_t(m_points.size() / std::size_t(m_floatsPerPoint)); }
    uint32_t triangleCount() const { return uint32_t(m_triangles.size() / 3); }
    // Width, height and number of images of an image stack; zeros otherwise.
    std::array<uint32_t, 3> dimensions() const { return m_dimensions; }

private:
    explicit TQPointCloudRecords(int floatsPerPoint) : m_floatsPerPoint(floatsPerPoint) {}

    // Appends up to maximum lines of the scanner's remaining text as points of
    // this record's width; returns how many lines were read.
    int64_t appendPointLines(TQPointCloudScanner &scanner, int64_t maximum, const char *format);
    void appendTriangleLines(TQPointCloudScanner &scanner, int64_t count);
    struct HeaderCounts {
        int64_t points = 0;
        int64_t triangles = 0;
    };
    // Walks the header up to its "BEGIN DATA" line (or the end of the text).
    static HeaderCounts readHeader(TQPointCloudScanner &scanner);
    static int64_t declaredCount(const QByteArray &line, const char *what);

    std::vector<float> m_points;
    std::vector<uint32_t> m_triangles;
    int m_floatsPerPoint;
    std::array<uint32_t, 3> m_dimensions{0, 0, 0};
};
