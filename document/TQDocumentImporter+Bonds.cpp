// The bonding rules ("BSPS") and bonds ("BNDS") of a structure record.
#include "document/ElementListDecoding.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "document/TQElementArena.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "platform/TQLog.h"

#include <mutex>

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

namespace {

// What a bond takes from its rule when its record is silent.
struct RuleDefaults {
    int32_t style = 0;
    ColorRec color1{};
    ColorRec color2{};

    static RuleDefaults of(const TQBondSpecification &rule)
    {
        return RuleDefaults{rule.style(), rule.color1Rec(), rule.color2Rec()};
    }
};

} // namespace

// The defaults of each rule of the structure, and those of a new rule for a
// bond without one (made at the first such bond).
struct TQDocumentImporter::BondDefaults {
    std::vector<RuleDefaults> rules;
    // The values of a new bond, read once for the list.
    TQBondAppearance newBond = TQBond::create()->appearance();
    // Where the bonds of a large list are made; none: one by one.
    TQElementArena *arena = nullptr;

    explicit BondDefaults(const ElementArray<TQBondSpecification> &list)
    {
        if (list) {
            rules.reserve(list->size());
            for (const std::shared_ptr<TQBondSpecification> &rule : *list)
                rules.push_back(rule ? RuleDefaults::of(*rule) : RuleDefaults());
        }
    }

    // The bond does not keep the new rule.
    const RuleDefaults &withoutRule() const
    {
        std::call_once(m_newRuleOnce, [this] {
            const std::shared_ptr<TQBondSpecification> rule = TQBondSpecification::create();
            if (!rule->color1().isValid())
                TQLog::processLog(QStringLiteral("\n\noops - nil color1\n\n"));
            m_newRule = RuleDefaults::of(*rule);
        });
        return m_newRule;
    }

private:
    mutable std::once_flag m_newRuleOnce;
    mutable RuleDefaults m_newRule;
};

std::shared_ptr<TQBond> TQDocumentImporter::decodeBondWithData(QByteArrayView data) const
{
    return decodeBondWithData_defaults(data, BondDefaults(m_context.bondSpecs));
}

std::shared_ptr<TQBond> TQDocumentImporter::decodeBondWithData_defaults(QByteArrayView data,
                                                                      const BondDefaults &defaults) const
{
    const TQDecoder record(data);
    const std::optional<QByteArrayView> pair = record.dataForKey("PAIR");
    if (!pair || pair->size() < 8) {
        TQLog::processLog(QStringLiteral("decodeBondWithData: failed"));
        return nullptr;
    }
    // Atoms and rule are linked in place: a copy of their references would
    // make every decoding thread count on the same few objects.
    const std::shared_ptr<TQAtom> &atom1 = elementRefAt(m_context.atoms, TQDocumentBytes::u32(pair->data()));
    const std::shared_ptr<TQAtom> &atom2 = elementRefAt(m_context.atoms, TQDocumentBytes::u32(pair->data() + 4));
    if (!atom1 || !atom2) {
        TQLog::processLog(QStringLiteral("decodeBondWithData: failed"));
        return nullptr;
    }
    // Every value a new bond takes is set here, at once, so the bonds that
    // read alike share them.
    std::shared_ptr<TQBond> bond = defaults.arena ? defaults.arena->makeShared<TQBond>() : std::make_shared<TQBond>();
    bond->setAtom1(atom1);
    bond->setAtom2(atom2);
    TQBondAppearance values = defaults.newBond;
    const qint32 ruleIndex = record.decodeIntForKey_default("SPEC", -1);
    const bool hasRule = m_context.bondSpecs && ruleIndex >= 0 &&
                         std::size_t(ruleIndex) < m_context.bondSpecs->size() && std::size_t(ruleIndex) < defaults.rules.size() &&
                         (*m_context.bondSpecs)[std::size_t(ruleIndex)];
    static const std::shared_ptr<TQBondSpecification> noRule;
    const std::shared_ptr<TQBondSpecification> &rule =
        hasRule ? (*m_context.bondSpecs)[std::size_t(ruleIndex)] : noRule;
    const RuleDefaults &fromRule = hasRule ? defaults.rules[std::size_t(ruleIndex)] : defaults.withoutRule();
    values.style = record.decodeIntForKey_default("STYL", fromRule.style);
    values.color1 = record.legacyDecodeColorRecForKey_default("COL1", fromRule.color1);
    values.color2 = record.legacyDecodeColorRecForKey_default("COL2", fromRule.color2);
    values.reflectivity = record.decodeReflectivityRecForKey_default("REFL", m_bondReflectivityRec);
    values.showLabel = record.decodeBoolForKey("*LBL");
    values.isPrimaryBond = !record.decodeBoolForKey("2ND?");
    values.selected = record.decodeBoolForKey("SLCT");
    bond->setAppearance_spec(values, rule);
    return bond;
}

TQDocumentImporter::ElementArray<TQBond>
TQDocumentImporter::decodeBondsWithData(const std::optional<QByteArrayView> &data) const
{
    if (!data)
        return nullptr;
    return decodeBondsWithBlocks(countedBlocks(*data));
}

TQDocumentImporter::ElementArray<TQBond>
TQDocumentImporter::decodeBondsWithBlocks(const ElementListDecoding::CountedBlocks &list) const
{
    BondDefaults defaults(m_context.bondSpecs);
    const std::unique_ptr<TQElementArena> arena =
        TQElementArena::servesListOf(list.count) ? std::make_unique<TQElementArena>() : nullptr;
    defaults.arena = arena.get();
    return decodeCountedBlocks<TQBond>(list,
                                       [&](QByteArrayView block) { return decodeBondWithData_defaults(block, defaults); });
}
