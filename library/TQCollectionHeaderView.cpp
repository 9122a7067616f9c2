/*
 * Builds a section's title from a generated form and shows the plain text of an attributed title,
 * without its attributes.
 */
#include "library/TQCollectionHeaderView.h"

#include "ui_CollectionHeaderView.h"

#include <QLabel>

TQCollectionHeaderView::TQCollectionHeaderView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CollectionHeaderView"));
    Ui::CollectionHeaderView form;
    form.setupUi(this);
    // The form object ends with this constructor; its widgets live on as children of this view.
    m_sectionTitle = form.sectionTitle;
}

QMarginsF TQCollectionHeaderView::edgeInsets()
{
    return QMarginsF(16.0, 16.0, 16.0, 12.0);
}

void TQCollectionHeaderView::showTitle(const TQAttributedString &title)
{
    if (m_sectionTitle)
        m_sectionTitle->setText(title.string());
}
