/*
 * Builds small native documents in memory and writes them to disk, so that library objects can be
 * read from real files. A plain description of structures is turned into one record each, the
 * records are gathered into a document, and the bytes are written to a path whose URL is returned.
 * Optional fields leave their record out when unset, which lets a test cover documents with
 * missing data.
 */
#pragma once

// Library fixtures: small native documents written to a temporary folder with
// the test writer, and library objects read from them.
#include "library/TQLibraryObject.h"

#include "tests/support/TQTestRecordWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// One structure record of a fixture document.
struct LibraryFixtureStructure {
    QString type = QStringLiteral("Crystal");
    QString formula;
    std::optional<QString> notes;
    std::optional<QStringList> keywords;
    std::optional<QString> spaceGroup;
    // Zero means that no record is written, so a stored density or volume of zero cannot be
    // described here.
    double density = 0.0;
    double volume = 0.0;
    // A preview of this width is stored when positive.
    int previewWidth = 0;
};

struct LibraryFixtureDocument {
    QList<LibraryFixtureStructure> structures;
    // A document preview of this width is stored when positive.
    int documentPreviewWidth = 0;
    // The loop-back flag is written only together with a time per frame. Set alone, it leaves no
    // trace in the document.
    std::optional<double> animationTimePerFrame;
    std::optional<bool> animationLoopBack;
};

// A PNG whose width tells the previews apart.
inline QByteArray libraryFixturePNG(int width, Qt::GlobalColor color = Qt::darkCyan)
{
    // The height is always 40 and the width is the mark to check, so a preview of width 64 reads
    // back as 64 by 40. The width must be positive, which both callers make sure of.
    QImage image(width, 40, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray libraryFixtureRTF(const QString &text)
{
    // The text is not escaped, so braces and backslashes in it would act as RTF. "salt" becomes
    // {\rtf1\ansi salt}, where the space ends the control word and is not part of the text.
    return QByteArray("{\\rtf1\\ansi ") + text.toUtf8() + QByteArray("}");
}

inline QByteArray libraryFixtureStructureRecord(const LibraryFixtureStructure &structure)
{
    TQTestRecordWriter record;
    record.addText("TYPE", structure.type);
    if (!structure.formula.isEmpty())
        record.addText("CFOR", structure.formula);
    // A note that is set but empty is still written, as RTF without text, which differs from
    // having no note record. The keywords and the space group are likewise written whenever they
    // are set.
    if (structure.notes)
        record.addRecord("NOTE", libraryFixtureRTF(*structure.notes));
    if (structure.keywords)
        record.addTextList("KWRD", *structure.keywords);
    if (structure.spaceGroup)
        record.addText("SPGR", *structure.spaceGroup);
    if (structure.density != 0.0)
        record.addDouble("DENS", structure.density);
    if (structure.volume != 0.0)
        record.addDouble("CVOL", structure.volume);
    if (structure.previewWidth > 0)
        record.addRecord("PREV", libraryFixturePNG(structure.previewWidth));
    return record.data();
}

inline QByteArray libraryFixtureDocumentBytes(const LibraryFixtureDocument &document)
{
    TQTestRecordWriter writer;
    writer.addInt32("FVER", 10);
    if (document.documentPreviewWidth > 0)
        writer.addRecord("PREV", libraryFixturePNG(document.documentPreviewWidth, Qt::darkRed));
    if (document.animationTimePerFrame) {
        // The animation values go into a container of their own, which is added only after it has
        // been filled.
        TQTestRecordWriter windowState;
        windowState.addDouble("ATPS", *document.animationTimePerFrame);
        if (document.animationLoopBack)
            windowState.addBool("ALBF", *document.animationLoopBack);
        writer.addContainer("WINS", windowState);
    }
    QList<QByteArray> records;
    for (const LibraryFixtureStructure &structure : document.structures)
        records << libraryFixtureStructureRecord(structure);
    // The list is written even when the document has no structures, so an empty document still has
    // its STRS entry.
    writer.addBlockList("STRS", records);
    return writer.data();
}

inline QUrl writeLibraryFixtureFile(const QString &path, const QByteArray &bytes)
{
    // Missing folders on the way are created first, since opening a file for writing does not
    // create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed open marks the test as failed, but the URL is returned all the same.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // The file is flushed and closed when it goes out of scope, so the caller gets a URL to
    // complete contents.
    file.write(bytes);
    return QUrl::fromLocalFile(path);
}

inline QUrl writeLibraryFixtureDocument(const QString &path, const LibraryFixtureDocument &document)
{
    return writeLibraryFixtureFile(path, libraryFixtureDocumentBytes(document));
}

// A leaf for the document, its metadata loaded.
inline TQLibraryObjectRef loadedLibraryFixtureLeaf(const QString &path, const LibraryFixtureDocument &document)
{
    // The document has to be on disk before loadMetadata, which is called directly here so that
    // the leaf is ready on return.
    TQLibraryObjectRef leaf = TQLibraryObject::createWithFileURL(writeLibraryFixtureDocument(path, document));
    leaf->loadMetadata();
    return leaf;
}

inline QStringList libraryFixtureTitles(const std::optional<TQLibraryObjectList> &objects)
{
    // An unset list and an empty one both give no titles. A test that must tell them apart has to
    // look at the optional itself.
    QStringList titles;
    if (objects) {
        for (const TQLibraryObjectRef &object : *objects)
            titles << object->title();
    }
    return titles;
}
