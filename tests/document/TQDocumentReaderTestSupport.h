#pragma once

#include "platform/TQUserDefaults.h"
#include "display/TQPlotSpecs.h"
#include "structure/TQStructure.h"
#include "tests/support/TQTestRecordWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

// Signed 32-bit values in the document's byte order, as the index lists of
// polyhedra and structure lists store them.
inline QByteArray int32s(std::initializer_list<std::int32_t> values)
{
    QByteArray bytes;
    for (std::int32_t value : values)
        bytes += TQTestRecordWriter::uint32Bytes(std::uint32_t(value));
    return bytes;
}

// A small PNG whose width tells previews apart.
inline QByteArray pngOfWidth(int width)
{
    QImage image(width, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A settings store of the test's own with the factory values a structure
// record falls back to registered, as the application registers them.
class TQDocumentReaderTestEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
        TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
        defaults.registerDefaults(TQStructure::factoryDefaults());
        defaults.registerDefaults(TQPlotSpecs::factoryDefaults());
    }

    QTemporaryDir folder;
};
