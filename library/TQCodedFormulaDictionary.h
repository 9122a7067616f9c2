#pragma once

#include "platform/TQCodingObject.h"
#include "structure/TQFormulaDictionary.h"

#include <memory>

// A formula dictionary as the root of a keyed archive: the amounts under
// "dictionary", a map of element symbol to number. An entry whose key is no
// text or whose amount is no number fails the decode.
class TQCodedFormulaDictionary : public TQCodingObject
{
public:
    TQ_CODING_CLASS(TQCodedFormulaDictionary)

    TQCodedFormulaDictionary() = default;

    static std::shared_ptr<TQCodedFormulaDictionary> createWithDictionary(const TQFormulaDictionary &dictionary);

    const TQFormulaDictionary &dictionary() const { return m_dictionary; }

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    TQFormulaDictionary m_dictionary;
};
