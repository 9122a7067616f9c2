#pragma once

#include "platform/TQCodingObject.h"

#include <QByteArray>
#include <QList>

#include <memory>

// A list of data blocks as the root of a keyed archive, under "blocks". An
// entry that is not a data block fails the decode.
class TQCodedDataBlocks : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQCodedDataBlocks)

    TQCodedDataBlocks() = default;

    static std::shared_ptr<TQCodedDataBlocks> createWithBlocks(const QList<QByteArray> &blocks);

    const QList<QByteArray> &blocks() const { return m_blocks; }

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    QList<QByteArray> m_blocks;
};
