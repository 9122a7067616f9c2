#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

// Reads a point or grid text one character or one line at a time, the way the
// point-cloud loaders walk their headers and data lines.
class TQPointCloudScanner
{
public:
    explicit TQPointCloudScanner(QByteArray fileContents);

    // The character at the read position, advancing it; 0 at the end of the
    // text. Also kept as the last character read.
    char16_t getc();
    // The line from the last character read up to and including the next line
    // feed (or the end of the text). A carriage return is replaced by the
    // character after it, which ends the line.
    QByteArray readLine();
    // The next line from the read position, without its line end; none at the
    // end of the text.
    std::optional<QByteArray> nextDataLine();

    bool atEnd() const { return m_charPointer >= int64_t(m_fileContents.size()); }
    int64_t charPointer() const { return m_charPointer; }
    char16_t charBuff() const { return m_charBuff; }

    // The whitespace-separated numbers of a line, when it holds at least
    // count of them and each is finite.
    static std::optional<std::vector<double>> numbersOfLine(const QByteArray &line, int count);

private:
    QByteArray m_fileContents;
    int64_t m_charPointer = 0;
    char16_t m_charBuff = 0;
};
