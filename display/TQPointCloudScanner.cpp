/*
 * Walks a text held in memory with a single read position shared by character and line reading.
 * Headers use getc() followed by readLine(), which begins with the character getc() kept; data
 * lines use nextDataLine(), which ignores that character. numbersOfLine() is independent of the
 * position and parses one line.
 */
#include "display/TQPointCloudScanner.h"

#include <QList>

#include <cmath>
#include <utility>

TQPointCloudScanner::TQPointCloudScanner(QByteArray fileContents)
    : m_fileContents(std::move(fileContents))
{
}

char16_t TQPointCloudScanner::getc()
{
    // The uint8_t cast stops bytes above 127 from being sign-extended where char is signed.
    m_charBuff = atEnd() ? char16_t(0) : char16_t(uint8_t(m_fileContents.at(qsizetype(m_charPointer++))));
    return m_charBuff;
}

QByteArray TQPointCloudScanner::readLine()
{
    QByteArray line;
    // Needs a getc() beforehand; a second call without one would start with the previous line feed
    // again.
    char16_t c = m_charBuff;
    while (c != 0) {
        if (c == u'\r') {
            c = getc();
            if (c != 0)
                line.append(char(c));
            break;
        }
        line.append(char(c));
        if (c == u'\n')
            break;
        c = getc();
    }
    return line;
}

std::optional<QByteArray> TQPointCloudScanner::nextDataLine()
{
    if (atEnd())
        return std::nullopt;
    const qsizetype start = qsizetype(m_charPointer);
    qsizetype end = m_fileContents.indexOf('\n', start);
    if (end < 0)
        end = m_fileContents.size();
    // After a last line without a line feed this is one past the size, which atEnd() accepts.
    m_charPointer = int64_t(end) + 1;
    QByteArray line = m_fileContents.mid(start, end - start);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

std::optional<std::vector<double>> TQPointCloudScanner::numbersOfLine(const QByteArray &line, int count)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() < count)
        return std::nullopt;
    std::vector<double> numbers;
    numbers.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const double value = words.at(i).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        numbers.push_back(value);
    }
    return numbers;
}
