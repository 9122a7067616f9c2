/*
 * Turns the events of one grid cell into a selected look, in-place title editing, signals and
 * notifications that carry the item itself. Creation hands over the child widgets first and then
 * runs init, awakeFromNib and viewDidLoad, which set them to their resting state. Setters mostly
 * store a value; updateSubviews later places the highlight boxes and the favourite button from it,
 * once a represented object is set. m_name holds the full title throughout, while the field may
 * show a shortened form, so the name is read back from the field during an edit and not at other
 * times.
 */
#include "library/TQCollectionViewItem.h"

#include "library/TQCollectionViewItemView.h"
#include "library/TQSelectedImageView.h"
#include "platform/TQNotificationCenter.h"
#include "platform/TQResources.h"

#include "ui_CollectionViewItem.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>

const QString TQCollectionViewItem::doubleClickedNotification = QStringLiteral("CollectionViewItemDoubleClicked");
const QString TQCollectionViewItem::favouriteChangedNotification =
    QStringLiteral("CollectionViewItemFavouriteChanged");
const QString TQCollectionViewItem::nameChangedNotification = QStringLiteral("CollectionViewItemNameChanged");

namespace {

constexpr double kItemImageMargin = 6.0;
constexpr double kItemTitleHeight = 20.0;
constexpr double kItemTitleBottomMargin = 6.0;

// Both pictures go into one icon under its Off and On states, so a checkable button changes
// picture with its checked state and no code has to swap icons.
QIcon gridItemFavouriteIcon()
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(TQResources::imageNamed(QStringLiteral("TQFavouriteOff"))), QIcon::Normal,
                   QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(TQResources::imageNamed(QStringLiteral("TQFavouriteOn"))), QIcon::Normal,
                   QIcon::On);
    return icon;
}

} // namespace

TQCollectionViewItem::TQCollectionViewItem(QWidget *view) : QObject(view), m_view(view)
{
}

TQCollectionViewItem *TQCollectionViewItem::createFromInterfaceFile(QWidget *parent)
{
    auto *view = new TQCollectionViewItemView(parent);
    // The cell covers what the list view itself would draw there.
    view->setAutoFillBackground(true);
    view->setBackgroundRole(QPalette::Base);
    Ui::CollectionViewItem form;
    form.setupUi(view);
    auto *item = new TQCollectionViewItem(view);
    // From here on a resize of the view reaches layoutForViewSize, which returns early while the
    // image view or the title field is still unset.
    view->setItem(item);
    item->m_imageHiliteBox = form.imageHiliteBox;
    item->m_textHiliteBox = form.textHiliteBox;
    item->m_favouriteButton = form.favouriteButton;
    item->m_textField = form.textField;
    item->m_imageView = form.imageView;
    form.imageView->setParentItem(item);
    form.favouriteButton->setIcon(gridItemFavouriteIcon());
    QObject::connect(form.favouriteButton, &QToolButton::clicked, item, [item] { item->favouriteClicked(); });
    // textEdited reports the user's typing but not setText, so a shortened title put into the
    // field by showNameInTextField is not read back into m_name.
    QObject::connect(form.textField, &QLineEdit::textEdited, item, [item] { item->controlTextDidChange(); });
    // QLineEdit can emit this on Return and again when the focus leaves. The first call ends the
    // edit, so the check keeps a later one from posting the name a second time.
    QObject::connect(form.textField, &QLineEdit::editingFinished, item, [item] {
        if (item->isEditingTitle())
            item->controlTextDidEndEditing();
    });
    item->init();
    item->awakeFromNib();
    item->viewDidLoad();
    return item;
}

void TQCollectionViewItem::init()
{
    m_name = QStringLiteral("Untitled");
    m_image = QImage();
    // While this is null, updateSubviews returns at once, so a fresh item gets no box or button
    // placement until the grid sets an object.
    m_representedObject.reset();
    m_isFavourite = m_isFolder = m_isEditable = m_isMultiStructure = false;
    m_selected = false;
    m_textDimensions = QSizeF();
    showNameInTextField();
}

void TQCollectionViewItem::viewDidLoad()
{
    // The thumbnail takes no drops of its own; the grid takes them.
    if (m_imageView)
        m_imageView->setAcceptDrops(false);
    // No edit is running yet; the call puts the field in its resting state, read-only and
    // transparent to the mouse, whatever the interface file chose.
    stopEditingTitle();
    showHiliteBoxes();
    layoutForViewSize();
}

void TQCollectionViewItem::awakeFromNib()
{
    setFavouriteButtonHidden(!m_isFavourite);
}

// The side that limits the picture sets the scale. A 400 x 200 image in a 100 x 100 frame at the
// origin has aspect 2 against 1, so it takes the full width of 100 and a height of 100 / 2 = 50,
// placed at (0, 25). Small images are enlarged in the same way.
QRectF TQCollectionViewItem::aspectFitRect(const QSizeF &imageSize, const QRectF &frame)
{
    // An empty image or frame would lead to a division by zero below. The result then sits at the
    // frame's centre and has no valid size.
    if (imageSize.width() <= 0.0 || imageSize.height() <= 0.0 || frame.width() <= 0.0 || frame.height() <= 0.0)
        return QRectF(frame.center(), QSizeF());
    const double imageAspect = imageSize.width() / imageSize.height();
    const double viewAspect = frame.width() / frame.height();
    const QSizeF drawn = imageAspect > viewAspect ? QSizeF(frame.width(), frame.width() / imageAspect)
                                                  : QSizeF(imageAspect * frame.height(), frame.height());
    return QRectF(frame.x() + frame.width() / 2.0 - drawn.width() / 2.0,
                  frame.y() + frame.height() / 2.0 - drawn.height() / 2.0, drawn.width(), drawn.height());
}

void TQCollectionViewItem::layoutForViewSize()
{
    if (!m_view || !m_imageView || !m_textField)
        return;
    const double width = m_view->width();
    const double height = m_view->height();
    // The title is placed from the bottom edge and the thumbnail gets the rest. In a 120 x 120
    // cell titleTop is 120 - 6 - 20 = 94, and the thumbnail is 108 wide and 94 - 12 = 82 high,
    // ending 6 pixels above the title.
    const double titleTop = height - kItemTitleBottomMargin - kItemTitleHeight;
    m_imageView->setGeometry(QRectF(kItemImageMargin, kItemImageMargin, width - 2 * kItemImageMargin,
                                    std::max(0.0, titleTop - 2 * kItemImageMargin))
                                 .toRect());
    m_textField->setGeometry(QRectF(4.0, titleTop, std::max(0.0, width - 8.0), kItemTitleHeight).toRect());
    // These two come after the geometry: shortening the name depends on the field's new width, and
    // updateSubviews reads the positions of both widgets.
    showNameInTextField();
    updateSubviews();
}

// ---- Events -------------------------------------------------------------------

void TQCollectionViewItem::mouseDown(QMouseEvent *event)
{
    // Qt sends a double click as press, release, double-click, release. The second press arrives
    // in mouseDoubleClick and not here, so a press seen here begins a new click.
    m_inDoubleClick = false;
    // The signal goes out before m_selected is tested. A directly connected receiver that selects
    // this item therefore makes the block below unnecessary.
    emit pressed(this, event->modifiers());
    if (!m_selected) {
        setSelected(true);
        announceTextColorChange();
    }
}

void TQCollectionViewItem::mouseDoubleClick(QMouseEvent *)
{
    m_inDoubleClick = true;
    postNotification(doubleClickedNotification);
}

void TQCollectionViewItem::mouseUp(QMouseEvent *event)
{
    // The second click of a double click only reports the double click.
    if (m_inDoubleClick) {
        m_inDoubleClick = false;
        return;
    }
    // A click reveals the button even on an object that is no favourite; a later full pass of
    // updateSubviews hides it again.
    if (!m_isFolder)
        setFavouriteButtonHidden(false);
    // mouseDown has set the selected flag before this release, so a single click on the title of
    // an editable item is enough to begin an edit.
    if (!m_selected || !m_isEditable || !m_textField || !m_view)
        return;
    // The event is in the view's coordinates, because a resting field lets clicks through to the
    // view. mapFrom requires the view to be an ancestor of the field.
    const QPointF inField = m_textField->mapFrom(m_view.data(), event->position().toPoint());
    const bool inside = QRectF(m_textField->rect()).contains(inField);
    if (isEditingTitle() && !inside)
        stopEditingTitle();
    else if (!isEditingTitle() && inside)
        startEditingTitle();
}

bool TQCollectionViewItem::keyDown(QKeyEvent *event)
{
    const QString text = event->text();
    // Some keys, such as modifiers, carry no text, so emptiness is tested before front() is used.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                          (!text.isEmpty() && (text.front().unicode() == 13 || text.front().unicode() == 3));
    // Returning false makes the view ignore the key, which then travels on to the parent widget.
    if (!m_selected || !m_isEditable || !isReturn)
        return false;
    if (isEditingTitle())
        stopEditingTitle();
    else
        startEditingTitle();
    return true;
}

// ---- Title editing -----------------------------------------------------------

void TQCollectionViewItem::startEditingTitle()
{
    if (!m_textField)
        return;
    m_editing = true;
    // Puts the whole name back in place of the shortened one. Otherwise the first keystroke would
    // store the text with its ellipsis as the new name.
    m_textField->setText(m_name);
    m_textField->setReadOnly(false);
    m_textField->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_textField->setFocusPolicy(Qt::StrongFocus);
    m_textField->setFocus(Qt::OtherFocusReason);
    m_textField->selectAll();
}

void TQCollectionViewItem::stopEditingTitle()
{
    // With this off, showNameInTextField shortens the name again and a late editingFinished is
    // ignored. It is cleared even when the field is already gone.
    m_editing = false;
    if (!m_textField)
        return;
    m_textField->setReadOnly(true);
    // While not editable, clicks on the title reach the item.
    m_textField->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_textField->setFocusPolicy(Qt::NoFocus);
    m_textField->deselect();
    showNameInTextField();
}

void TQCollectionViewItem::showNameInTextField()
{
    if (!m_textField)
        return;
    if (isEditingTitle()) {
        m_textField->setText(m_name);
        return;
    }
    // A title wider than the cell loses its middle to an ellipsis, as file
    // names do, instead of scrolling out of the field.
    const QMargins margins = m_textField->textMargins() + m_textField->contentsMargins();
    // A field 112 pixels wide without margins leaves 112 - 8 = 104 for the text. When nothing is
    // left, the name goes in whole.
    const int room = m_textField->width() - margins.left() - margins.right() - 8;
    const QString shown = room > 0 ? QFontMetrics(m_textField->font()).elidedText(m_name, Qt::ElideMiddle, room)
                                   : m_name;
    m_textField->setText(shown);
    // setText leaves the cursor at the end, which could scroll the beginning of the title out of
    // sight.
    m_textField->setCursorPosition(0);
}

bool TQCollectionViewItem::isEditingTitle() const
{
    return m_editing && m_textField && !m_textField->isReadOnly();
}

// Stores the name at each edit by the user, so an edit ended by a click or a key keeps what was
// typed although stopEditingTitle refills the field from m_name. The text box grows and shrinks
// along with it.
void TQCollectionViewItem::controlTextDidChange()
{
    if (!m_textField)
        return;
    m_name = m_textField->text();
    updateSubviews();
}

void TQCollectionViewItem::controlTextDidEndEditing()
{
    // Read before stopEditingTitle, which overwrites the field with the shortened name. Posting
    // comes last, so observers find the full name and a finished edit.
    if (m_textField)
        m_name = m_textField->text();
    stopEditingTitle();
    postNotification(nameChangedNotification);
}

// Leaves m_isFavourite as it is; the flag changes when setIsFavourite is called.
void TQCollectionViewItem::favouriteClicked()
{
    postNotification(favouriteChangedNotification);
}

void TQCollectionViewItem::postNotification(const QString &name)
{
    TQNotificationCenter::defaultCenter().postNotification(name, this);
}

// ---- Layout --------------------------------------------------------------------

QRectF TQCollectionViewItem::activeImageRect() const
{
    if (!m_imageView)
        return QRectF();
    // geometry() and not rect() is used, so the result is in the coordinates of the thumbnail's
    // parent and can place widgets beside it.
    return aspectFitRect(QSizeF(m_image.size()), QRectF(m_imageView->geometry()));
}

QSizeF TQCollectionViewItem::measureText() const
{
    if (m_name.isEmpty() || !m_textField)
        return QSizeF();
    const QFontMetricsF metrics(m_textField->font());
    const QRectF bounds(0.0, 0.0, std::max(0.0, m_textField->width() - 8.0), m_textField->height());
    // Measures the full name, wrapped to the field's width, so a long one can come out several
    // lines high. Text of 50 x 16 gives a box of 62 x 20.
    const QSizeF measured = metrics.boundingRect(bounds, Qt::AlignLeft | Qt::TextWordWrap, m_name).size();
    return QSizeF(measured.width() + 12.0, measured.height() + 4.0);
}

void TQCollectionViewItem::updateSubviews()
{
    if (!m_representedObject || !m_textHiliteBox || !m_view)
        return;
    if (m_textField && !m_textField->size().isEmpty())
        m_textDimensions = measureText();
    const double fieldTop = m_textField ? m_textField->y() : 0.0;
    // Centres the box on the view: 62 wide in a view of 120 starts at 60 - 31 = 29, and a field at
    // 94 puts its top at 92.
    m_textHiliteBox->setGeometry(QRectF(m_view->width() / 2.0 - m_textDimensions.width() / 2.0, fieldTop - 2.0,
                                        m_textDimensions.width(), m_textDimensions.height())
                                     .toRect());
    const QRectF imageRect = activeImageRect();
    const bool hasImage = !m_image.isNull();
    if (hasImage && m_imageHiliteBox)
        m_imageHiliteBox->setGeometry(imageRect.adjusted(-3.0, -3.0, 3.0, 3.0).toRect());
    if (m_favouriteButton) {
        // Without a picture there is no fitted rectangle, so the button goes to the corner of the
        // highlight box, which keeps its earlier place.
        const QPointF origin = hasImage ? imageRect.topLeft()
                                        : (m_imageHiliteBox ? QPointF(m_imageHiliteBox->pos()) : QPointF());
        m_favouriteButton->move((origin + QPointF(4.0, 4.0)).toPoint());
        m_favouriteButton->setChecked(m_isFavourite);
        setFavouriteButtonHidden(!m_isFavourite);
    }
    // setSelected does not touch an edit; a deselected item loses its edit here, at the next
    // update.
    if (!m_selected && isEditingTitle())
        stopEditingTitle();
}

QString TQCollectionViewItem::description() const
{
    return QStringLiteral("Name: %1").arg(m_name);
}

QColor TQCollectionViewItem::textColor() const
{
    if (m_selected)
        return QColor(Qt::white);
    return m_view ? m_view->palette().color(QPalette::Text) : QColor(Qt::black);
}

void TQCollectionViewItem::announceTextColorChange()
{
    if (!m_textField)
        return;
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::Text, textColor());
    // The highlight box lies behind the field and would be covered by an opaque base.
    palette.setColor(QPalette::Base, Qt::transparent);
    m_textField->setPalette(palette);
    showHiliteBoxes();
}

// Changes the boxes but not the title's colour; callers follow it with announceTextColorChange, as
// mouseDown does.
void TQCollectionViewItem::setSelected(bool selected)
{
    m_selected = selected;
    showHiliteBoxes();
}

void TQCollectionViewItem::showHiliteBoxes()
{
    const QColor highlight = m_view ? m_view->palette().color(QPalette::Highlight) : QColor(Qt::blue);
    for (QFrame *box : {m_imageHiliteBox.data(), m_textHiliteBox.data()}) {
        if (!box)
            continue;
        box->setAutoFillBackground(true);
        QPalette palette = box->palette();
        // The thumbnail's box gets a paler tone than the title's: lighter(170) is 70 percent
        // brighter.
        palette.setColor(QPalette::Window, box == m_textHiliteBox ? highlight : highlight.lighter(170));
        box->setPalette(palette);
        box->setVisible(m_selected);
    }
}

void TQCollectionViewItem::setFavouriteButtonHidden(bool hidden)
{
    if (m_favouriteButton)
        m_favouriteButton->setHidden(hidden);
}

void TQCollectionViewItem::setIsFavourite(bool value)
{
    const bool changed = value != m_isFavourite;
    m_isFavourite = value;
    // setChecked does not emit clicked, so setting the flag from code posts no favourite
    // notification.
    if (m_favouriteButton)
        m_favouriteButton->setChecked(value);
    if (changed)
        emit isFavouriteChanged(value);
}

// The text box keeps its old size until updateSubviews measures the new name.
void TQCollectionViewItem::setName(const QString &name)
{
    m_name = name;
    showNameInTextField();
}

void TQCollectionViewItem::setImage(const QImage &image)
{
    m_image = image;
    if (m_imageView)
        m_imageView->setShownImage(image);
    emit imageChanged();
}
