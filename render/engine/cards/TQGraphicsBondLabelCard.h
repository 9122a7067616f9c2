#pragma once

#include <QString>

#include <QtGlobal>

#include <cstdint>
#include <memory>

class TQBond;
class TQStructure;

// What one queued bond-length label looks like to its GPU records: the bond,
// its length in the current view and the structure's label font.
class TQGraphicsBondLabelCard
{
public:
    TQGraphicsBondLabelCard() = default;

    void initWithBond_inStructure(const std::shared_ptr<TQBond> &bond, const TQStructure &structure);
    static std::shared_ptr<TQGraphicsBondLabelCard> createWithBond_inStructure(const std::shared_ptr<TQBond> &bond,
                                                                              const TQStructure &structure);

    // The bond itself, bond radius, length, a font set at the same time
    // (generation), font size and bond style.
    bool isEqual(const TQGraphicsBondLabelCard &other) const;

    const std::shared_ptr<TQBond> &bond() const { return m_bond; }
    void setBond(std::shared_ptr<TQBond> bond) { m_bond = std::move(bond); }
    float length() const { return m_length; }
    void setLength(float length) { m_length = length; }
    const QString &fontName() const { return m_fontName; }
    void setFontName(const QString &fontName) { m_fontName = fontName; }
    quint64 fontGeneration() const { return m_fontGeneration; }
    void setFontGeneration(quint64 generation) { m_fontGeneration = generation; }
    float fontSize() const { return m_fontSize; }
    void setFontSize(float fontSize) { m_fontSize = fontSize; }
    int32_t bondStyle() const { return m_bondStyle; }
    void setBondStyle(int32_t style) { m_bondStyle = style; }
    double bondRadius() const { return m_bondRadius; }
    void setBondRadius(double radius) { m_bondRadius = radius; }

private:
    std::shared_ptr<TQBond> m_bond;
    float m_length = 0.0f;
    QString m_fontName;
    quint64 m_fontGeneration = 0;
    float m_fontSize = 0.0f;
    int32_t m_bondStyle = 0;
    double m_bondRadius = 0.0;
};
