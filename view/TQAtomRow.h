#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class TQAtomDescriptor;

// One line of the viewer's atom lists and of the legend: a label, a colour,
// a visibility flag, optional child rows, an optional preview picture and a
// weak link to the atom, site or descriptor it stands for. Views follow the
// rows through the change signals; `update` announces every change it makes.
//
// A row with a children list is a group row: whoever builds it sets its label,
// and `update` never replaces it.
class TQAtomRow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    using Children = QList<std::shared_ptr<TQAtomRow>>;

    // Root initialiser: empty label, no colour, no children, not visible.
    TQAtomRow() = default;
    ~TQAtomRow() override;

    // Label "??", opaque black, no children, no descriptor, not visible, no
    // preview.
    void init();
    static std::shared_ptr<TQAtomRow> create();

    // Takes visibility and colour from the row's descriptor, else from its
    // first child's; a plain row also takes the label.
    void update();
    // The label in its natural-sort form (C9 before C10).
    QString adjustedLabel() const;

    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // Absent for a plain row.
    const std::shared_ptr<Children> &children() const { return m_children; }
    void setChildren(std::shared_ptr<Children> children) { m_children = std::move(children); }
    // Drawn in place of the colour disc when present, also when empty.
    const std::optional<QImage> &previewImage() const { return m_previewImage; }
    void setPreviewImage(std::optional<QImage> image) { m_previewImage = std::move(image); }
    std::shared_ptr<TQAtomDescriptor> descriptor() const { return m_descriptor.lock(); }
    void setDescriptor(const std::shared_ptr<TQAtomDescriptor> &descriptor) { m_descriptor = descriptor; }

signals:
    void visibleChanged(bool visible);
    void labelChanged(const QString &label);
    void colorChanged(const QColor &color);

private:
    bool m_visible = false;
    QString m_label;
    QColor m_color;
    std::shared_ptr<Children> m_children;
    std::optional<QImage> m_previewImage;
    std::weak_ptr<TQAtomDescriptor> m_descriptor;
};
