#pragma once

#include "foundation/TQAttributedString.h"

#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <QLabel>

// The title above a section of the icon grid, laid out by the interface file
// "CollectionHeaderView".
class TQCollectionHeaderView : public QWidget
{
    Q_OBJECT

public:
    explicit TQCollectionHeaderView(QWidget *parent = nullptr);

    // Top 16, left 16, bottom 12, right 16: the grid sizes headers with them.
    static QMarginsF edgeInsets();

    QLabel *sectionTitle() const { return m_sectionTitle; }
    void setSectionTitle(QLabel *field) { m_sectionTitle = field; }
    void showTitle(const TQAttributedString &title);

private:
    QPointer<QLabel> m_sectionTitle;
};
