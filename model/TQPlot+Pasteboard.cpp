// The plot as pasteboard data: its private type carries the plot's keyed
// archive, the plain-text type its description.
#include "model/TQPlot.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQLog.h"

const QString TQPlot::plotPasteboardType = TQLog::programIdentifier() + QStringLiteral(".plot");
const QString TQPlot::stringPasteboardType = ::stringPasteboardType();

namespace {

const QStringList &plotTypes()
{
    static const QStringList types{TQPlot::plotPasteboardType};
    return types;
}

} // namespace

QStringList TQPlot::writableTypesForPasteboard(const QMimeData *) const
{
    return plotTypes();
}

QStringList TQPlot::readableTypesForPasteboard(const QMimeData *)
{
    return plotTypes();
}

QVariant TQPlot::pasteboardPropertyListForType(const QString &type) const
{
    // The archive's root is a snapshot, as the plot need not be held by a
    // shared pointer.
    if (type == plotPasteboardType)
        return TQKeyedArchiver::archivedDataWithRootObject(copyWithZone());
    if (type == stringPasteboardType)
        return description();
    return QVariant();
}

TQPlot::PasteboardWritingOptions TQPlot::writingOptionsForType_pasteboard(const QString &type,
                                                                          const QMimeData *) const
{
    return type == plotPasteboardType ? PasteboardWritingOptions::Promised : PasteboardWritingOptions::None;
}

TQPlot::PasteboardReadingOptions TQPlot::readingOptionsForType_pasteboard(const QString &type, const QMimeData *)
{
    if (type == plotPasteboardType)
        return PasteboardReadingOptions::AsKeyedArchive;
    if (type == stringPasteboardType)
        return PasteboardReadingOptions::AsString;
    return PasteboardReadingOptions::AsData;
}
