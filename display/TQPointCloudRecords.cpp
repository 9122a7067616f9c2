/*
 * Turns point lists, map files, grid files and image stacks into flat arrays of floats and
 * triangle indices. The text readers share one scanner, which carries the read position:
 * readHeader() must leave it at the first data line, appendPointLines() then takes the point
 * lines, and appendTriangleLines() goes on from there. Triangles come last because their indices
 * are checked against the points already stored. Input that cannot be used is logged, and the
 * caller still gets a valid, possibly empty, set of records.
 */
#include "display/TQPointCloudRecords.h"

#include "display/TQPointCloudScanner.h"
#include "platform/TQLog.h"
#include "platform/TQMemoryGuard.h"

#include <algorithm>
#include <cmath>

namespace {

// Writes one summary per load rather than one message per bad line, so a badly damaged text does
// not flood the log.
void logSkippedPointCloudLines(int64_t skipped, const char *format)
{
    if (skipped > 0)
        TQLog::processLog(QString::asprintf("%s: left out %lld lines that do not hold their numbers", format,
                                            static_cast<long long>(skipped)));
}

} // namespace

TQPointCloudRecords TQPointCloudRecords::fromPointList(const QByteArray &text)
{
    TQPointCloudRecords records(kFloatsPerPoint);
    TQPointCloudScanner scanner(text);
    // A point list has no header and declares no count, so the limit is out of reach and reading
    // stops at the end of the text.
    records.appendPointLines(scanner, INT64_MAX, "Point list");
    return records;
}

TQPointCloudRecords TQPointCloudRecords::fromMap(const QByteArray &text)
{
    TQPointCloudRecords records(kFloatsPerPoint);
    TQPointCloudScanner scanner(text);
    // The header has to be read first: it supplies the count and moves the scanner past the "BEGIN
    // DATA" line.
    const HeaderCounts counts = readHeader(scanner);
    const int64_t read = records.appendPointLines(scanner, counts.points, "Map file");
    // The result counts lines, not stored points, so this reports only a text that stops early.
    // Lines left out for bad numbers are logged separately.
    if (read < counts.points)
        TQLog::processLog(QString::asprintf("Map file ends after %lld of its %lld points",
                                            static_cast<long long>(read), static_cast<long long>(counts.points)));
    return records;
}

TQPointCloudRecords TQPointCloudRecords::fromGridFile(const QByteArray &text)
{
    TQPointCloudRecords records(kFloatsPerGridPoint);
    TQPointCloudScanner scanner(text);
    const HeaderCounts counts = readHeader(scanner);
    // A count is 0 both when its line is absent and when declaredCount() refused it. Without both
    // counts the border between point and triangle lines is unknown, so nothing is read.
    if (counts.points == 0 || counts.triangles == 0)
        return records;
    const int64_t read = records.appendPointLines(scanner, counts.points, "Grid file");
    if (read < counts.points) {
        // The triangle lines would be read as points: nothing after this is reliable.
        TQLog::processLog(QString::asprintf("Grid file ends after %lld of its %lld points; nothing loaded",
                                            static_cast<long long>(read), static_cast<long long>(counts.points)));
        // No triangle has been added yet, so clearing the points is enough to return empty
        // records.
        records.m_points.clear();
        return records;
    }
    records.appendTriangleLines(scanner, counts.triangles);
    return records;
}

TQPointCloudRecords::HeaderCounts TQPointCloudRecords::readHeader(TQPointCloudScanner &scanner)
{
    HeaderCounts counts;
    // Only B, P and T cause a whole line to be read; other characters are passed over singly.
    // readLine() starts with the character just fetched, so the keyword is still complete. Without
    // a "BEGIN DATA" line the loop runs to the end of the text and leaves no data lines.
    for (char16_t c = scanner.getc(); c != 0; c = scanner.getc()) {
        if (c == u'B') {
            if (scanner.readLine().contains("BEGIN DATA"))
                break;
        } else if (c == u'P') {
            const QByteArray line = scanner.readLine();
            if (line.contains("POINTS"))
                counts.points = declaredCount(line, "points");
        } else if (c == u'T') {
            const QByteArray line = scanner.readLine();
            if (line.contains("TRIANGLES"))
                counts.triangles = declaredCount(line, "triangles");
        }
    }
    return counts;
}

int64_t TQPointCloudRecords::declaredCount(const QByteArray &line, const char *what)
{
    // simplified() also removes the line end, so "POINTS   120\r\n" becomes the words "POINTS" and
    // "120", giving 120. A line with the keyword alone leaves ok false and is refused.
    const QList<QByteArray> words = line.simplified().split(' ');
    bool ok = false;
    const long long count = words.size() >= 2 ? words.at(1).toLongLong(&ok) : 0;
    // The upper limit also keeps the int cast in the message below from cutting the value.
    if (!ok || count < 0 || count > INT32_MAX) {
        TQLog::processLog(QString::asprintf("Map file: unusable count of %s in \"%s\"", what,
                                            line.trimmed().left(80).constData()));
        return 0;
    }
    TQLog::processLog(QString::asprintf("Map file contains %i %s", int(count), what));
    return count;
}

int64_t TQPointCloudRecords::appendPointLines(TQPointCloudScanner &scanner, int64_t maximum, const char *format)
{
    int64_t read = 0;
    int64_t skipped = 0;
    // Each pass consumes one line whether or not it yields a point. In a grid file this keeps a
    // left-out point line from pulling the first triangle line into the points.
    while (read < maximum) {
        const std::optional<QByteArray> line = scanner.nextDataLine();
        if (!line)
            break;
        ++read;
        // The leading integer is a point number, not a coordinate.
        const std::optional<std::vector<double>> numbers =
            TQPointCloudScanner::numbersOfLine(*line, 1 + m_floatsPerPoint);
        // A finite double beyond the float range would become an infinite point.
        const bool fitsFloats = numbers && std::all_of(numbers->begin() + 1, numbers->end(), [](double value) {
                                    return std::isfinite(float(value));
                                });
        if (!fitsFloats) {
            // Blank lines are passed over without being counted as damage.
            if (!line->trimmed().isEmpty())
                ++skipped;
            continue;
        }
        // Values are stored only after the whole line has passed, so the array length stays a
        // multiple of m_floatsPerPoint, which pointCount() divides by.
        for (int i = 1; i <= m_floatsPerPoint; ++i)
            m_points.push_back(float((*numbers)[std::size_t(i)]));
    }
    logSkippedPointCloudLines(skipped, format);
    return read;
}

void TQPointCloudRecords::appendTriangleLines(TQPointCloudScanner &scanner, int64_t count)
{
    // Held as a double because the indices are parsed as doubles; every uint32_t value is exact in
    // that type.
    const double points = double(pointCount());
    int64_t skipped = 0;
    for (int64_t t = 0; t < count; ++t) {
        const std::optional<QByteArray> line = scanner.nextDataLine();
        if (!line) {
            TQLog::processLog(QString::asprintf("Grid file ends after %lld of its %lld triangles",
                                                static_cast<long long>(t), static_cast<long long>(count)));
            break;
        }
        const std::optional<std::vector<double>> indices = TQPointCloudScanner::numbersOfLine(*line, 3);
        // The range test must precede the cast below, since converting a double outside the range
        // of uint32_t is undefined. With 4 points, "1 3 4" is stored as 0, 2, 3, while "0 1 2", "2
        // 3 5" and "1 2 2.5" are refused.
        const bool usable = indices && std::all_of(indices->begin(), indices->end(), [points](double index) {
                                return index >= 1.0 && index <= points && index == std::floor(index);
                            });
        // A triangle is dropped whole, which keeps the indices in groups of three.
        if (!usable) {
            ++skipped;
            continue;
        }
        for (double index : *indices)
            m_triangles.push_back(uint32_t(index) - 1);
    }
    if (skipped > 0)
        TQLog::processLog(QString::asprintf("Grid file: dropped %lld triangles that name no loaded point",
                                            static_cast<long long>(skipped)));
}

TQPointCloudRecords TQPointCloudRecords::fromImages(const QList<QImage> &images)
{
    TQPointCloudRecords records(kFloatsPerPoint);
    if (images.isEmpty())
        return records;
    const QSize size = images.first().size();
    for (qsizetype c = 0; c < images.size(); ++c) {
        // All images are checked before anything is stored, so a bad one late in the stack cannot
        // leave a partial result. Refusing empty sizes also keeps the divisions by nx and ny below
        // from dividing by zero.
        if (images.at(c).isNull() || images.at(c).size() != size || size.isEmpty()) {
            TQLog::processLog(QString::asprintf("Image stack: image %lld is %d x %d, not %d x %d; nothing loaded",
                                                static_cast<long long>(c), images.at(c).width(),
                                                images.at(c).height(), size.width(), size.height()));
            return records;
        }
    }
    const int64_t nx = size.width();
    const int64_t ny = size.height();
    const int64_t nz = images.size();
    // The product is formed in 64 bits because 2048 x 2048 x 512 already exceeds an int. 1024 x
    // 1024 x 128 is exactly the limit of 2^27 points, or 2 GiB of floats, and still passes.
    if (nx * ny * nz > kMaximumImagePoints) {
        TQLog::processLog(QString::asprintf("Image stack: %lld points are more than %lld; nothing loaded",
                                            static_cast<long long>(nx * ny * nz),
                                            static_cast<long long>(kMaximumImagePoints)));
        return records;
    }
    // Reserving the exact final size here means the loops below never make the array grow, so
    // running out of memory for it shows up at this one place.
    if (!TQMemoryGuard::attempt([&] { records.m_points.reserve(std::size_t(nx * ny * nz * kFloatsPerPoint)); })) {
        TQLog::processLog(QStringLiteral("Image stack: not enough memory for its points; nothing loaded"));
        return records;
    }
    // Set only after the last early return, so a refused stack keeps zero dimensions.
    records.m_dimensions = {uint32_t(nx), uint32_t(ny), uint32_t(nz)};
    for (int64_t c = 0; c < nz; ++c) {
        const QImage &image = images.at(qsizetype(c));
        // Both target formats store red as the first byte of a pixel, whatever the source layout,
        // so the loop can read it directly.
        const QImage bytes = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888
                                                                           : QImage::Format_RGB888);
        const int bytesPerPixel = image.hasAlphaChannel() ? 4 : 3;
        for (int64_t y = 0; y < ny; ++y) {
            // Rows are fetched one by one because QImage pads them to 4-byte boundaries: three
            // RGB888 pixels take 9 bytes but the row takes 12.
            const uchar *row = bytes.constScanLine(int(y));
            for (int64_t x = 0; x < nx; ++x) {
                // Coordinates start at 0 and stay below 1: with nx = 4 they are 0, 0.25, 0.5 and
                // 0.75. Red 255 gives an intensity of 7.96875.
                records.m_points.push_back(float(double(x) / double(nx)));
                records.m_points.push_back(float(double(y) / double(ny)));
                records.m_points.push_back(float(double(c) / double(nz)));
                records.m_points.push_back(float(row[x * bytesPerPixel] / 32.0));
            }
        }
    }
    return records;
}
