/*
 * Carries formula amounts through a keyed archive as a map from text to number. Decoding checks
 * the map and then its entries in turn, and stops with an error on the unarchiver at the first bad
 * one, keeping those already read.
 */
#include "library/TQCodedFormulaDictionary.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <QCborMap>

std::shared_ptr<TQCodedFormulaDictionary>
TQCodedFormulaDictionary::createWithDictionary(const TQFormulaDictionary &dictionary)
{
    auto coded = std::make_shared<TQCodedFormulaDictionary>();
    coded->m_dictionary = dictionary;
    return coded;
}

void TQCodedFormulaDictionary::encodeWithCoder(TQKeyedArchiver &coder) const
{
    QCborMap amounts;
    for (auto entry = m_dictionary.constBegin(); entry != m_dictionary.constEnd(); ++entry) {
        // An entry for which no amount can be had is left out, so the archive may hold fewer
        // entries than the dictionary.
        if (const std::optional<double> amount = formulaAmountOf(entry.value()))
            amounts.insert(entry.key(), *amount);
    }
    coder.encodeValue(amounts, QStringLiteral("dictionary"));
}

void TQCodedFormulaDictionary::initWithCoder(TQKeyedUnarchiver &coder)
{
    const QCborValue value = coder.decodeValueForKey(QStringLiteral("dictionary"));
    if (!value.isMap()) {
        coder.failWithError(QStringLiteral("the root of a formula archive is not a dictionary"));
        return;
    }
    const QCborMap amounts = value.toMap();
    for (auto entry = amounts.constBegin(); entry != amounts.constEnd(); ++entry) {
        // CBOR keeps integers and doubles as separate types, so both are accepted: a stored
        // integer 2 is read as 2.0.
        if (!entry.key().isString() || !(entry.value().isDouble() || entry.value().isInteger())) {
            coder.failWithError(QStringLiteral("a formula entry is not a symbol and an amount"));
            return;
        }
        m_dictionary.insert(entry.key().toString(), entry.value().toDouble());
    }
}
