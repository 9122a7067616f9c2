// libFuzzer entry for the point-cloud text readers: the same bytes are read as
// a point list, a map file and a grid file. Whatever the bytes, nothing may
// crash or hang, every point read must be finite and every triangle must name
// points that were read.
#include "display/TQPointCloudRecords.h"
#include "platform/TQLog.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkPointCloudRecords(const TQPointCloudRecords &records)
{
    for (float value : records.points())
        if (!std::isfinite(value))
            std::abort();
    for (uint32_t index : records.triangles())
        if (index >= records.pointCount())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool quiet = (TQLog::setProcessLogSink([](const QString &) {}), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkPointCloudRecords(TQPointCloudRecords::fromPointList(bytes));
    checkPointCloudRecords(TQPointCloudRecords::fromMap(bytes));
    checkPointCloudRecords(TQPointCloudRecords::fromGridFile(bytes));
    return 0;
}
