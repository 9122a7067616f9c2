/*
 * Carries a list of byte blocks through a keyed archive as one array of byte strings. Decoding
 * reports a wrong shape through the unarchiver's error and gives no result of its own.
 */
#include "library/TQCodedDataBlocks.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <QCborArray>

std::shared_ptr<TQCodedDataBlocks> TQCodedDataBlocks::createWithBlocks(const QList<QByteArray> &blocks)
{
    auto coded = std::make_shared<TQCodedDataBlocks>();
    coded->m_blocks = blocks;
    return coded;
}

void TQCodedDataBlocks::encodeWithCoder(TQKeyedArchiver &coder) const
{
    QCborArray blocks;
    for (const QByteArray &block : m_blocks)
        blocks.append(block);
    coder.encodeValue(blocks, QStringLiteral("blocks"));
}

void TQCodedDataBlocks::initWithCoder(TQKeyedUnarchiver &coder)
{
    const QCborValue value = coder.decodeValueForKey(QStringLiteral("blocks"));
    if (!value.isArray()) {
        coder.failWithError(QStringLiteral("the root of a block archive is not an array"));
        return;
    }
    for (const QCborValue &block : value.toArray()) {
        if (!block.isByteArray()) {
            coder.failWithError(QStringLiteral("a block of a block archive is not data"));
            return;
        }
        // Blocks are appended without clearing first, so decode into a fresh object. Blocks read
        // before a bad entry stay in the list, so its size does not tell whether decoding
        // succeeded.
        m_blocks << block.toByteArray();
    }
}
