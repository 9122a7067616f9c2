#pragma once

#include "library/TQLibraryObject.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <QFrame>
class QKeyEvent;
#include <QLineEdit>
class QMouseEvent;
#include <QToolButton>
class QWidget;
#include "library/TQSelectedImageView.h"

// One cell of the icon grid: a thumbnail, a title that can be renamed in
// place, highlight boxes behind both and a favourite button in the
// thumbnail's corner. Its view comes from the interface file
// "CollectionViewItem"; the item is a child of that view and goes with it.
// The grid sets every flag, the image, the name and the represented object
// each time it configures an item.
class TQCollectionViewItem : public QObject
{
    Q_OBJECT

public:
    static const QString doubleClickedNotification;
    static const QString favouriteChangedNotification;
    static const QString nameChangedNotification;

    // A new item over a new view made from the interface file.
    static TQCollectionViewItem *createFromInterfaceFile(QWidget *parent = nullptr);

    // The size `imageSize` takes when fitted, keeping its aspect, and centred in `frame`.
    static QRectF aspectFitRect(const QSizeF &imageSize, const QRectF &frame);

    void init();
    void viewDidLoad();
    void awakeFromNib();

    // ---- Events (from the item's view) --------------------------------------
    void mouseDown(QMouseEvent *event);
    void mouseUp(QMouseEvent *event);
    void mouseDoubleClick(QMouseEvent *event);
    // Whether the key was taken.
    bool keyDown(QKeyEvent *event);

    void startEditingTitle();
    void stopEditingTitle();
    bool isEditingTitle() const;
    void favouriteClicked();
    void controlTextDidChange();
    void controlTextDidEndEditing();

    QRectF activeImageRect() const;
    void updateSubviews();
    QSizeF measureText() const;
    QString description() const;
    // White while selected, the text colour otherwise.
    QColor textColor() const;
    // Applies the colour after a change of the selected state.
    void announceTextColorChange();

    bool isSelected() const { return m_selected; }
    // The item's look only; the grid's selection is the collection view's.
    void setSelected(bool selected);
    void setFavouriteButtonHidden(bool hidden);

    // ---- Fields -------------------------------------------------------------
    QWidget *view() const { return m_view; }
    QSizeF textDimensions() const { return m_textDimensions; }
    bool isFavourite() const { return m_isFavourite; }
    void setIsFavourite(bool value);
    bool isFolder() const { return m_isFolder; }
    void setIsFolder(bool value) { m_isFolder = value; }
    bool isEditable() const { return m_isEditable; }
    void setIsEditable(bool value) { m_isEditable = value; }
    bool isMultiStructure() const { return m_isMultiStructure; }
    void setIsMultiStructure(bool value) { m_isMultiStructure = value; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    TQLibraryObjectRef representedObject() const { return m_representedObject; }
    void setRepresentedObject(const TQLibraryObjectRef &object) { m_representedObject = object; }

    QFrame *imageHiliteBox() const { return m_imageHiliteBox; }
    void setImageHiliteBox(QFrame *box) { m_imageHiliteBox = box; }
    QFrame *textHiliteBox() const { return m_textHiliteBox; }
    void setTextHiliteBox(QFrame *box) { m_textHiliteBox = box; }
    QToolButton *favouriteButton() const { return m_favouriteButton; }
    void setFavouriteButton(QToolButton *button) { m_favouriteButton = button; }
    QLineEdit *textField() const { return m_textField; }
    TQSelectedImageView *imageView() const { return m_imageView; }

    // Places the subviews in a cell of the view's current size.
    void layoutForViewSize();

signals:
    // The pointer was pressed on the item (the grid selects it).
    void pressed(TQCollectionViewItem *item, Qt::KeyboardModifiers modifiers);
    // The pointer moved far enough with the button held to start a drag.
    void dragRequested(TQCollectionViewItem *item);
    void isFavouriteChanged(bool favourite);
    void imageChanged();

private:
    // The name in the title field: whole while edited, else fitted to the field.
    void showNameInTextField();
    explicit TQCollectionViewItem(QWidget *view);
    void showHiliteBoxes();
    void postNotification(const QString &name);

    QPointer<QWidget> m_view;
    QSizeF m_textDimensions;
    bool m_isFavourite = false;
    bool m_isFolder = false;
    bool m_isEditable = false;
    bool m_isMultiStructure = false;
    bool m_selected = false;
    bool m_editing = false;
    bool m_inDoubleClick = false;
    QString m_name;
    QImage m_image;
    TQLibraryObjectRef m_representedObject;
    QPointer<QFrame> m_imageHiliteBox;
    QPointer<QFrame> m_textHiliteBox;
    QPointer<QToolButton> m_favouriteButton;
    QPointer<QLineEdit> m_textField;
    QPointer<TQSelectedImageView> m_imageView;
};
