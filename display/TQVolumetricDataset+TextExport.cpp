/*
 * Writes the input grid to a text file: a title line, an optional line of six cell values, the
 * dimensions, then a row of z values for each x, y pair. The header goes out first and the rows
 * follow one write at a time; a short write ends the export with false.
 */
#include "display/TQVolumetricDataset.h"

#include <QFile>

namespace {

// The title as ASCII, every other character becoming "?".
QByteArray exportAsciiTitle(const std::optional<QString> &title)
{
    QByteArray ascii;
    if (!title)
        return ascii;
    for (QChar c : *title)
        ascii.append(c.unicode() < 128 ? char(c.unicode()) : '?');
    return ascii;
}

} // namespace

bool TQVolumetricDataset::writeVoxelsToURL_withUnitCell(const QString &path,
                                                        const std::optional<std::array<double, 6>> &cell) const
{
    if (inputGridCount() == 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const IntVectorRec n = m_numInputData;
    QByteArray text = "Voxel data for \"" + exportAsciiTitle(m_title) + "\" exported from Vellorantide X for macOS\n";
    // Without this line the dimensions stand on the second line, where initWithVoxelFileData reads
    // them; with it they move to the third, where initWithGRDFile does.
    if (cell)
        text += QString::asprintf("%f %f %f %f %f %f\n", (*cell)[0], (*cell)[1], (*cell)[2], (*cell)[3], (*cell)[4],
                                  (*cell)[5])
                    .toLatin1();
    text += QString::asprintf("%d    %d    %d\n", n.x, n.y, n.z).toLatin1();
    if (file.write(text) != text.size())
        return false;
    const double *value = m_inputData.data();
    char number[64];
    for (int64_t row = 0; row < int64_t(n.x) * n.y; ++row) {
        QByteArray line;
        for (int32_t k = 0; k < n.z; ++k, ++value) {
            const int length = std::snprintf(number, sizeof number, "%13.6e    ", *value);
            line.append(number, length);
        }
        line.append('\n');
        if (file.write(line) != line.size())
            return false;
    }
    return file.flush();
}
