// A library object as a keyed archive, on the pasteboard and as plain text.
#include "library/TQLibraryObject.h"

#include "foundation/TQCodedAttributedString.h"
#include "library/TQCodedDataBlocks.h"
#include "library/TQCodedFormulaDictionary.h"
#include "platform/TQCodedTree.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQLog.h"

#include <QBuffer>
#include <QCborArray>
#include <QMimeData>

// Turns a library object and the objects below it into a keyed archive and back, and uses that
// archive as the drag and pasteboard payload beside a plain text description. encodeWithCoder and
// initWithCoder are a pair joined only by their key strings and value kinds, so a change in one
// needs the same change in the other. Absent values are written as explicit nulls, which the
// decode helpers turn back into absent ones. Data from a pasteboard enters through
// libraryObjectWithArchivedData, which limits its size and refuses a result whose children do not
// form a tree.
const QString TQLibraryObject::libraryObjectPasteboardType =
    TQLog::programIdentifier() + QStringLiteral(".libraryObject");

namespace {

// The list is built on the first call and shared afterwards. It copies
// libraryObjectPasteboardType, which is filled in during static initialisation, so the first call
// must come after that.
const QStringList &libraryObjectTypes()
{
    static const QStringList types{TQLibraryObject::libraryObjectPasteboardType};
    return types;
}

// A null image cannot be saved and leaves the array empty, which is why encodeWithCoder tests the
// thumbnail first and writes a null value for it instead.
QByteArray pngOfImage(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QCborValue nullValue()
{
    return QCborValue(QCborValue::Null);
}

// An empty string is still written as a string, so it stays distinct from an absent one when
// decodeOptionalString reads it back.
void encodeOptionalString(TQKeyedArchiver &coder, const std::optional<QString> &text, const QString &key)
{
    coder.encodeValue(text ? QCborValue(*text) : nullValue(), key);
}

// A null, a missing key and a value of another kind all come back as nullopt, so callers need no
// separate check for a malformed entry.
std::optional<QString> decodeOptionalString(const TQKeyedUnarchiver &coder, const QString &key)
{
    const QCborValue value = coder.decodeValueForKey(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Bytes that hold no readable picture give a null image, the same answer as a value that is not a
// byte array. fromData recognises the format from the content, so it is not tied to the PNG that
// pngOfImage writes.
QImage decodeImage(const QCborValue &value)
{
    return value.isByteArray() ? QImage::fromData(value.toByteArray()) : QImage();
}

// Unreadable entries are dropped, so later previews move forward: three entries with a broken
// second one give a list of two. An array in which nothing is readable gives an empty list, while
// a value that is not an array gives nullopt.
std::optional<QList<QImage>> decodeImages(const TQKeyedUnarchiver &coder, const QString &key)
{
    const QCborValue value = coder.decodeValueForKey(key);
    if (!value.isArray())
        return std::nullopt;
    QList<QImage> images;
    for (const QCborValue &entry : value.toArray()) {
        const QImage image = decodeImage(entry);
        if (!image.isNull())
            images << image;
    }
    return images;
}

std::optional<QStringList> decodeStrings(const TQKeyedUnarchiver &coder, const QString &key)
{
    const QCborValue value = coder.decodeValueForKey(key);
    if (!value.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QCborValue &entry : value.toArray()) {
        if (entry.isString())
            strings << entry.toString();
    }
    return strings;
}

// Adapts the optional child list to the plain vector handed to TQCodedTree. An object without a
// list counts as having no children.
std::vector<TQLibraryObjectRef> childrenOfDecodedObject(const TQLibraryObject &object)
{
    const TQLibraryObjectArray children = object.children();
    return children ? *children : std::vector<TQLibraryObjectRef>();
}

} // namespace

// Only the classes that encodeWithCoder writes as objects are listed. The formula dictionaries
// travel as bytes holding archives of their own, which formulaeDictionariesWithData opens with
// separate class lists.
TQCodingClassList TQLibraryObject::codingClasses()
{
    return {TQCodingClass::of<TQLibraryObject>(), TQCodingClass::of<TQCodedAttributedString>()};
}

void TQLibraryObject::encodeWithCoder(TQKeyedArchiver &coder) const
{
    coder.encodeString(title(), QStringLiteral("title"));
    const QUrl url = fileURL();
    coder.encodeValue(url.isEmpty() ? nullValue() : QCborValue(url.toString()), QStringLiteral("fileURL"));
    const QImage thumbnail = image();
    coder.encodeValue(thumbnail.isNull() ? nullValue() : QCborValue(pngOfImage(thumbnail)), QStringLiteral("image"));
    // An empty preview list becomes an empty array and an absent one becomes null; decodeImages
    // relies on that difference.
    if (const std::optional<QList<QImage>> previews = images()) {
        QCborArray encoded;
        for (const QImage &preview : *previews)
            encoded.append(pngOfImage(preview));
        coder.encodeValue(encoded, QStringLiteral("images"));
    } else {
        coder.encodeValue(nullValue(), QStringLiteral("images"));
    }
    if (const TQLibraryObjectArray list = children())
        coder.encodeObjectArray(*list, QStringLiteral("children"));
    else
        coder.encodeValue(nullValue(), QStringLiteral("children"));
    const std::optional<TQAttributedString> text = notes();
    coder.encodeObject(text ? TQCodedAttributedString::createWithAttributedString(*text) : nullptr,
                       QStringLiteral("notes"));
    const std::optional<QStringList> words = keywords();
    coder.encodeValue(words ? QCborValue(QCborArray::fromStringList(*words)) : nullValue(), QStringLiteral("keywords"));
    coder.encodeInt64(countOfDescendants(), QStringLiteral("countOfDescendants"));
    encodeOptionalString(coder, formulaString(), QStringLiteral("formulaString"));
    encodeOptionalString(coder, spaceGroupString(), QStringLiteral("spaceGroupString"));
    coder.encodeDouble(density(), QStringLiteral("density"));
    coder.encodeDouble(volume(), QStringLiteral("volume"));
    // Written even when there are no dictionaries; the archive then holds zero blocks, and reading
    // it gives nullopt.
    coder.encodeData(dataForFormulaeDictionaries(), QStringLiteral("formulaeDictionaries"));
    coder.encodeBool(containsCrystal(), QStringLiteral("containsCrystal"));
    coder.encodeBool(containsMolecule(), QStringLiteral("containsMolecule"));
    coder.encodeBool(isMultiStructure(), QStringLiteral("isMultiStructure"));
    coder.encodeDouble(animationTimePerFrame(), QStringLiteral("animationTimePerFrame"));
    coder.encodeBool(animationLoopBackAndForth(), QStringLiteral("animationLoopBackAndForth"));
    coder.encodeBool(useAnimation(), QStringLiteral("useAnimation"));
    coder.encodeBool(locked(), QStringLiteral("locked"));
}

// Previews, notes, keywords and the space group go through the same bounded functions as values
// read from a document, so an archive cannot bring in longer ones than the loader would. A missing
// title becomes an empty string, while a missing file URL, child list or notes leaves that field
// as it was.
void TQLibraryObject::initWithCoder(TQKeyedUnarchiver &coder)
{
    setTitle(decodeOptionalString(coder, QStringLiteral("title")).value_or(QString()));
    if (const std::optional<QString> url = decodeOptionalString(coder, QStringLiteral("fileURL")))
        setFileURL(QUrl(*url));
    setImage(decodeImage(coder.decodeValueForKey(QStringLiteral("image"))));
    setImages(boundedPreviews(decodeImages(coder, QStringLiteral("images"))));
    // The raw value is tested first because the decoded vector looks the same for a null and for
    // an empty array. Without the test, an object archived without a child list would come back
    // with an empty one, and description() would then mark it with a plus sign.
    if (coder.decodeValueForKey(QStringLiteral("children")).isArray()) {
        const std::vector<TQLibraryObjectRef> decoded =
            coder.decodeArrayOfObjectsOfClass<TQLibraryObject>(QStringLiteral("children"));
        setChildren(std::make_shared<const TQLibraryObjectList>(decoded));
    }
    if (const auto coded = coder.decodeObjectOfClass<TQCodedAttributedString>(QStringLiteral("notes")))
        setNotes(boundedNotes(coded->attributedString()));
    setKeywords(boundedKeywords(decodeStrings(coder, QStringLiteral("keywords"))));
    setCountOfDescendants(coder.decodeInt64ForKey(QStringLiteral("countOfDescendants")));
    setFormulaString(decodeOptionalString(coder, QStringLiteral("formulaString")));
    setSpaceGroupString(boundedSpaceGroup(decodeOptionalString(coder, QStringLiteral("spaceGroupString"))));
    setDensity(coder.decodeDoubleForKey(QStringLiteral("density")));
    setVolume(coder.decodeDoubleForKey(QStringLiteral("volume")));
    const QCborValue formulae = coder.decodeValueForKey(QStringLiteral("formulaeDictionaries"));
    if (formulae.isByteArray())
        setFormulaeDictionaries(formulaeDictionariesWithData(formulae.toByteArray()));
    setContainsCrystal(coder.decodeBoolForKey(QStringLiteral("containsCrystal")));
    setContainsMolecule(coder.decodeBoolForKey(QStringLiteral("containsMolecule")));
    setIsMultiStructure(coder.decodeBoolForKey(QStringLiteral("isMultiStructure")));
    setAnimationTimePerFrame(coder.decodeDoubleForKey(QStringLiteral("animationTimePerFrame")));
    setAnimationLoopBackAndForth(coder.decodeBoolForKey(QStringLiteral("animationLoopBackAndForth")));
    setUseAnimation(coder.decodeBoolForKey(QStringLiteral("useAnimation")));
    setLocked(coder.decodeBoolForKey(QStringLiteral("locked")));
}

// Drops the shared references to the children. Decoded objects that point at each other in a ring
// would otherwise keep one another alive, since their counts could not reach zero.
void TQLibraryObject::releaseDecodedReferences()
{
    setChildren(TQLibraryObjectArray());
}

// Each dictionary is archived by itself and the results are wrapped in one outer archive: three
// dictionaries give three inner archives. This lets the reader skip a damaged block and keep the
// others. An absent list and an empty list produce the same bytes, so the difference between them
// is lost here.
QByteArray TQLibraryObject::dataForFormulaeDictionaries() const
{
    QList<QByteArray> blocks;
    for (const TQFormulaDictionary &dictionary : formulaeDictionaries().value_or(QList<TQFormulaDictionary>()))
        blocks << TQKeyedArchiver::archivedDataWithRootObject(
            TQCodedFormulaDictionary::createWithDictionary(dictionary));
    return TQKeyedArchiver::archivedDataWithRootObject(TQCodedDataBlocks::createWithBlocks(blocks));
}

std::optional<QList<TQFormulaDictionary>>
TQLibraryObject::formulaeDictionariesWithData(const std::optional<QByteArray> &data)
{
    if (!data)
        return std::nullopt;
    const auto outer =
        TQKeyedUnarchiver::unarchivedObjectOfClass<TQCodedDataBlocks>(*data, {TQCodingClass::of<TQCodedDataBlocks>()});
    // No readable outer archive and no blocks both mean that there are no formulae. If blocks
    // exist but none can be read, the result is an empty list instead of nullopt.
    if (!outer || outer->blocks().isEmpty())
        return std::nullopt;
    QList<TQFormulaDictionary> dictionaries;
    for (const QByteArray &block : outer->blocks()) {
        // A block that cannot be read is left out rather than kept as an empty formula.
        if (const auto inner = TQKeyedUnarchiver::unarchivedObjectOfClass<TQCodedFormulaDictionary>(
                block, {TQCodingClass::of<TQCodedFormulaDictionary>()}))
            dictionaries << inner->dictionary();
    }
    return dictionaries;
}

// ---- Pasteboard ----------------------------------------------------------------

QStringList TQLibraryObject::writableTypesForPasteboard(const QMimeData *) const
{
    return libraryObjectTypes();
}

TQPasteboardWritingOptions TQLibraryObject::writingOptionsForType_pasteboard(const QString &type,
                                                                             const QMimeData *) const
{
    return type == libraryObjectPasteboardType ? TQPasteboardWritingOptions::Promised
                                               : TQPasteboardWritingOptions::None;
}

// The text lists every non-null object, but the archive holds only the first of them, matching
// libraryObjectsFromPasteboard, which returns at most one object. Dragging A, B and C therefore
// carries the archive of A and the descriptions of all three. The returned data has no parent, so
// the caller must take ownership. With no usable object it has no archive and empty text.
QMimeData *TQLibraryObject::dragDataForObjects(const TQLibraryObjectList &objects)
{
    auto *data = new QMimeData();
    QStringList descriptions;
    for (const TQLibraryObjectRef &object : objects) {
        if (!object)
            continue;
        if (!data->hasFormat(libraryObjectPasteboardType))
            data->setData(libraryObjectPasteboardType,
                          object->pasteboardPropertyListForType(libraryObjectPasteboardType).toByteArray());
        descriptions << object->description();
    }
    data->setText(descriptions.join(QLatin1Char('\n')));
    return data;
}

// shared_from_this needs the object to be held by a shared pointer already; calling this on one
// that is not throws. An unknown type gives an invalid QVariant.
QVariant TQLibraryObject::pasteboardPropertyListForType(const QString &type) const
{
    if (type == libraryObjectPasteboardType)
        return TQKeyedArchiver::archivedDataWithRootObject(shared_from_this());
    if (type == stringPasteboardType())
        return description();
    return QVariant();
}

QStringList TQLibraryObject::readableTypesForPasteboard(const QMimeData *)
{
    TQLog::processLog(QStringLiteral("readableTypesForPasteboard"));
    return libraryObjectTypes();
}

TQPasteboardReadingOptions TQLibraryObject::readingOptionsForType_pasteboard(const QString &type, const QMimeData *)
{
    TQLog::processLog(QStringLiteral("readingOptionsForType: %1").arg(type));
    if (type == libraryObjectPasteboardType)
        return TQPasteboardReadingOptions::AsKeyedArchive;
    if (type == stringPasteboardType())
        return TQPasteboardReadingOptions::AsString;
    return TQPasteboardReadingOptions::AsData;
}

TQLibraryObjectRef TQLibraryObject::libraryObjectWithArchivedData(const QByteArray &data)
{
    // Checked before the unarchiver sees the data, so an oversized archive costs no decoding. Data
    // of exactly the maximum size is still accepted.
    if (data.size() > kMaximumArchiveSize)
        return nullptr;
    TQKeyedUnarchiver unarchiver(data, codingClasses());
    const TQLibraryObjectRef object = unarchiver.decodeRootObject<TQLibraryObject>();
    // description() and the searches recurse through children without looking for cycles, so an
    // object that contained itself would never finish. Checking the shape once here spares them
    // that test.
    if (object && TQCodedTree::isTree<TQLibraryObject>({object}, childrenOfDecodedObject))
        return object;
    // The rejected objects may hold each other through their child lists, so letting go of the
    // root alone might not free them.
    unarchiver.releaseDecodedObjects();
    return nullptr;
}

TQLibraryObjectList TQLibraryObject::libraryObjectsFromPasteboard(const QMimeData *pasteboard)
{
    if (pasteboard == nullptr || !pasteboard->hasFormat(libraryObjectPasteboardType))
        return {};
    if (TQLibraryObjectRef object = libraryObjectWithArchivedData(pasteboard->data(libraryObjectPasteboardType)))
        return {object};
    return {};
}

// An object without a child list gives its bare title. A folder A holding b and c gives "+ A",
// then b and c on their own lines after a tab. The tab is added once per child and not to the
// lines inside its text, so grandchildren also stand one tab in.
QString TQLibraryObject::description() const
{
    const TQLibraryObjectArray list = children();
    if (!list)
        return title();
    QString text = QStringLiteral("+ ") + title();
    for (const TQLibraryObjectRef &child : *list)
        text += QStringLiteral("\n\t") + child->description();
    return text;
}
