// Alerts and sheets: QMessageBox, application-modal for alerts and
// window-modal on the active window for sheets.
#include "app/TQAppController.h"

#include "platform/TQMainThread.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace {

// The box shows only where there are widgets; elsewhere (a headless run)
// alerts keep going to the process log.
bool widgetsRunning()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// Messages quote file names, document titles and what a server sent: every
// label of the box shows them as written, never as rich text whose markup
// would be drawn and whose links a click would follow.
void showMessageAsPlainText(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    for (QLabel *label : box.findChildren<QLabel *>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

} // namespace

void TQAppController::showAlertBox(const QString &messageText, const std::optional<QString> &infoText)
{
    QMessageBox alert;
    alert.setWindowModality(Qt::ApplicationModal);
    alert.setText(messageText);
    if (infoText)
        alert.setInformativeText(*infoText);
    showMessageAsPlainText(alert);
    alert.addButton(QMessageBox::Ok);
    alert.exec();
}

void TQAppController::installAlertBox()
{
    if (!widgetsRunning())
        return;
    m_previousAlertPresenter = TQAlerts::setAlertPresenter(&TQAppController::showAlertBox);
    m_previousBeeper = TQAlerts::setBeeper([] { QApplication::beep(); });
}

void TQAppController::removeAlertBox()
{
    if (!widgetsRunning())
        return;
    TQAlerts::setAlertPresenter(std::move(m_previousAlertPresenter));
    TQAlerts::setBeeper(std::move(m_previousBeeper));
}

TQAppController::AlertPresenter TQAppController::setAlertPresenter(AlertPresenter presenter)
{
    if (!presenter && widgetsRunning())
        presenter = &TQAppController::showAlertBox;
    return TQAlerts::setAlertPresenter(std::move(presenter));
}

void TQAppController::showAlertWithMessageText_infoText(const std::optional<QString> &messageText,
                                                        const std::optional<QString> &infoText)
{
    TQAlerts::showAlertWithMessageText_infoText(messageText, infoText);
}

void TQAppController::showChoiceSheetWithMessageText_infoText_okButtonText_cancelButtonText_completionHandler(
    const std::optional<QString> &messageText, const std::optional<QString> &infoText,
    const std::optional<QString> &okButtonText, const std::optional<QString> &cancelButtonText,
    const std::function<void()> &completionHandler)
{
    QWidget *keyWindow = QApplication::activeWindow();
    if (!messageText || keyWindow == nullptr)
        return;

    auto *sheet = new QMessageBox(keyWindow);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setText(*messageText);
    if (infoText)
        sheet->setInformativeText(*infoText);
    showMessageAsPlainText(*sheet);

    // The first button added is the one that confirms; without any button
    // text the sheet still offers a plain OK, which confirms too.
    QAbstractButton *firstButton = nullptr;
    if (okButtonText)
        firstButton = sheet->addButton(*okButtonText, QMessageBox::AcceptRole);
    if (cancelButtonText) {
        QAbstractButton *cancel = sheet->addButton(*cancelButtonText, QMessageBox::RejectRole);
        if (firstButton == nullptr)
            firstButton = cancel;
    }
    if (firstButton == nullptr)
        firstButton = sheet->addButton(QMessageBox::Ok);

    QPointer<QAbstractButton> confirming(firstButton);
    QObject::connect(sheet, &QMessageBox::buttonClicked, sheet,
                     [confirming, completionHandler](QAbstractButton *clicked) {
                         if (clicked != nullptr && clicked == confirming.data())
                             TQMainThread::runBlockOnMainThread(completionHandler);
                     });
    sheet->open();
}

QWidget *TQAppController::findViewWithIdentifier_inTable_atRow_column(const QString &identifier,
                                                                      QAbstractItemView *table, int row, int column)
{
    if (table == nullptr || table->model() == nullptr)
        return nullptr;
    const QModelIndex index = table->model()->index(row, column, table->rootIndex());
    QWidget *cell = index.isValid() ? table->indexWidget(index) : nullptr;
    if (cell == nullptr)
        return nullptr;
    const QList<QWidget *> views = cell->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *view : views) {
        if (view->objectName() == identifier)
            return view;
    }
    return nullptr;
}
