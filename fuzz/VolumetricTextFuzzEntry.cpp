// libFuzzer entry for the volumetric text readers: the same bytes go to the
// voxel-text reader directly and, through a file, to the cube, GRD, 3ED and
// DEN readers (every value column of the DEN reader). Whatever the bytes,
// nothing may crash, hang, allocate beyond the grid limit or touch memory
// outside a grid.
#include "display/TQVolumetricDataset.h"
#include "foundation/TQAlerts.h"
#include "fuzz/FuzzApplication.h"
#include "platform/TQUserDefaults.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {

volatile std::uint64_t g_volumetricSink = 0;

void consumeDataset(const std::shared_ptr<TQVolumetricDataset> &dataset)
{
    if (!dataset)
        return;
    double sum = 0.0;
    for (double value : dataset->inputData())
        sum += value;
    g_volumetricSink = g_volumetricSink + std::uint64_t(dataset->inputData().size()) + std::uint64_t(sum == sum);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    prepareFuzzProcess();
    static const bool isolated =
        (TQUserDefaults::useIsolatedStore(QDir::temp().filePath(QStringLiteral("tq_fuzz_volumetric_defaults.ini"))),
         TQUserDefaults::standardUserDefaults().registerDefaults(TQVolumetricDataset::factoryDefaults()),
         TQAlerts::setAlertPresenter([](const QString &, const std::optional<QString> &) {}), true);
    static const QString path =
        QDir::temp().filePath(QStringLiteral("tq_fuzz_volumetric_%1.txt").arg(qint64(getpid())));
    (void)isolated;

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    consumeDataset(TQVolumetricDataset::createWithVoxelFileData(bytes));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    consumeDataset(TQVolumetricDataset::createWithCubeFile(path));
    consumeDataset(TQVolumetricDataset::createWithGRDFile(path));
    consumeDataset(TQVolumetricDataset::createWith3EDFile(path));
    for (int32_t column = 0; column < 5; ++column)
        consumeDataset(TQVolumetricDataset::createWithDENFile_index(path, column));
    return 0;
}
