// The bonding rules ("BSPS") and bonds ("BNDS") of a structure record.
#include "document/ElementListDecoding.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "platform/TQLog.h"

using namespace ElementListDecoding;

namespace {

QColor legacyColorObject(const TQDecoder &record, TQDecoder::Tag tag)
{
    return record.legacyDecodeColorForKey(tag).value_or(QColor());
}

} // namespace

std::shared_ptr<TQBondSpecification> TQDocumentImporter::decodeBondSpecificationWithData(QByteArrayView data)
{
    auto rule = TQBondSpecification::create();
    const TQDecoder record(data);
    rule->setFromSymbol(record.decodeStringForKey("SYM1").value_or(QString()));
    rule->setToSymbol(record.decodeStringForKey("SYM2").value_or(QString()));
    rule->setMinDistance(record.decodeDoubleForKey("minD"));
    rule->setMaxDistance(record.decodeDoubleForKey("maxD"));
    rule->setStyle(record.decodeIntForKey("STYL"));
    rule->setColor1(legacyColorObject(record, "COL1"));
    rule->setColor2(legacyColorObject(record, "COL2"));
    rule->setIsPrimaryBond(record.decodeBoolForKey("PRM?"));
    rule->setShowLabel(record.decodeBoolForKey("*LBL"));
    return rule;
}

TQDocumentImporter::ElementArray<TQBondSpecification>
TQDocumentImporter::decodeBondSpecsWithData(const std::optional<QByteArrayView> &data)
{
    std::vector<std::shared_ptr<TQBondSpecification>> rules;
    if (data) {
        for (QByteArrayView block : sequentialBlocks(*data))
            rules.push_back(decodeBondSpecificationWithData(block));
    }
    return std::make_shared<const std::vector<std::shared_ptr<TQBondSpecification>>>(std::move(rules));
}

std::shared_ptr<TQBond> TQDocumentImporter::decodeBondWithData(QByteArrayView data) const
{
    const TQDecoder record(data);
    const std::optional<QByteArrayView> pair = record.dataForKey("PAIR");
    std::shared_ptr<TQAtom> atom1;
    std::shared_ptr<TQAtom> atom2;
    if (pair && pair->size() >= 8) {
        atom1 = elementAt(m_context.atoms, TQDocumentBytes::u32(pair->data()));
        atom2 = elementAt(m_context.atoms, TQDocumentBytes::u32(pair->data() + 4));
    }
    if (!atom1 || !atom2) {
        TQLog::processLog(QStringLiteral("decodeBondWithData: failed"));
        return nullptr;
    }
    auto bond = TQBond::create();
    bond->setAtom1(atom1);
    bond->setAtom2(atom2);

    std::shared_ptr<TQBondSpecification> rule = elementAt(m_context.bondSpecs, record.decodeIntForKey_default("SPEC", -1));
    bond->setSpec(rule);
    if (!rule) {
        // The defaults of a new rule, which the bond does not keep.
        rule = TQBondSpecification::create();
        if (!rule->color1().isValid())
            TQLog::processLog(QStringLiteral("\n\noops - nil color1\n\n"));
    }
    bond->setStyle(record.decodeIntForKey_default("STYL", rule->style()));
    bond->setColor1(record.legacyDecodeColorRecForKey_default("COL1", rule->color1Rec()));
    bond->setColor2(record.legacyDecodeColorRecForKey_default("COL2", rule->color2Rec()));
    bond->setReflectivity(record.decodeReflectivityRecForKey_default("REFL", m_bondReflectivityRec));
    bond->setShowLabel(record.decodeBoolForKey("*LBL"));
    bond->setIsPrimaryBond(!record.decodeBoolForKey("2ND?"));
    bond->setSelected(record.decodeBoolForKey("SLCT"));
    return bond;
}

TQDocumentImporter::ElementArray<TQBond>
TQDocumentImporter::decodeBondsWithData(const std::optional<QByteArrayView> &data) const
{
    return decodeCountedList<TQBond>(data, [this](QByteArrayView block) { return decodeBondWithData(block); });
}
