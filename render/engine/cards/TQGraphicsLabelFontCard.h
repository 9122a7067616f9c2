#pragma once

#include <QString>

#include <QtGlobal>

#include <memory>

class TQStructure;

// The label font a structure's glyph textures were drawn with. The atoms
// manager keeps one per structure and marks it for regeneration when the
// font changes.
class TQGraphicsLabelFontCard
{
public:
    TQGraphicsLabelFontCard() = default;

    // Keeps the structure weakly; regenerate starts NO.
    void initWithStructure(const std::shared_ptr<TQStructure> &structure);
    static std::shared_ptr<TQGraphicsLabelFontCard> createWithStructure(const std::shared_ptr<TQStructure> &structure);

    // The same structure, a font set at the same time (its generation, not
    // merely the same name) and the same size.
    bool isEqual(const TQGraphicsLabelFontCard &other) const;

    const std::weak_ptr<TQStructure> &structure() const { return m_structure; }
    void setStructure(std::weak_ptr<TQStructure> structure) { m_structure = std::move(structure); }
    const QString &fontName() const { return m_fontName; }
    void setFontName(const QString &fontName) { m_fontName = fontName; }
    quint64 fontGeneration() const { return m_fontGeneration; }
    void setFontGeneration(quint64 generation) { m_fontGeneration = generation; }
    float fontSize() const { return m_fontSize; }
    void setFontSize(float fontSize) { m_fontSize = fontSize; }
    bool regenerate() const { return m_regenerate; }
    void setRegenerate(bool regenerate) { m_regenerate = regenerate; }

private:
    std::weak_ptr<TQStructure> m_structure;
    QString m_fontName;
    quint64 m_fontGeneration = 0;
    float m_fontSize = 0.0f;
    bool m_regenerate = false;
};
