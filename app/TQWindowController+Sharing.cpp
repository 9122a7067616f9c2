// Pictures of the view: printing, copying and sharing them; and handing the
// current files to the maker's sibling programs.
#include <epoxy/gl.h>

#include "app/TQWindowController.h"

#include "app/TQAppController.h"
#include "app/TQPrintOperation.h"
#include "app/TQShareRunner.h"
#include "app/TQSiblingBridge.h"
#include "foundation/AttributedStringFromTaggedText.h"
#include "library/TQBrowserController.h"
#include "structure/TQStructure.h"
#include "view/TQMainGraphView.h"
#include "view/TQViewerController.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSharingPrintDotsPerInch = 300.0;
constexpr double kSharingPointsPerInch = 72.0;

} // namespace

// ---- Printing ----------------------------------------------------------------------------------

QPrinter &TQWindowController::sharedPrintInfo()
{
    // Created on first use and then kept, so choices made in the page set-up dialog still hold at
    // the next print.
    if (!m_printInfo) {
        m_printInfo = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The picture fits on one page both ways.
        m_printInfo->setFullPage(false);
    }
    return *m_printInfo;
}

double TQWindowController::printMagnificationForPaperWidth_backingScale_viewWidth(double paperWidthPoints,
                                                                                   double backingScale,
                                                                                   double viewWidth)
{
    const double viewPixels = backingScale * viewWidth;
    // Written as negated comparisons so that NaN is caught along with zero and negative sizes; all
    // of them give a magnification of 1.
    if (!(viewPixels > 0.0) || !(paperWidthPoints > 0.0))
        return 1.0;
    // This is the whole factor at which the picture has at least 300 dots per inch across the
    // paper. Paper 595 points wide needs about 2479 pixels; a view 800 wide at backing scale 2 has
    // 1600, and the ratio of 1.55 is rounded up to 2. A view with 3000 pixels gives 0.83, which
    // rounds up to 1.
    const double magnification = std::ceil(paperWidthPoints * kSharingPrintDotsPerInch / kSharingPointsPerInch / viewPixels);
    return std::max(1.0, magnification);
}

std::unique_ptr<TQPrintOperation> TQWindowController::printGraphViewWithInfo(QPrinter &printInfo)
{
    TQMainGraphView *view = graphView();
    QImage picture;
    if (view) {
        // The full paper width is used, margins included, so the resolution within the printable
        // area is not underestimated.
        const double paperWidth = printInfo.pageLayout().fullRectPoints().width();
        const double magnification =
            printMagnificationForPaperWidth_backingScale_viewWidth(paperWidth, view->backingScaleFactor(), view->width());
        const TQLibraryObjectRef current = m_viewerController ? m_viewerController->curLibraryObject() : nullptr;
        picture = view->imageForOutputWithMagnification_title(
            magnification, current ? std::optional<QString>(current->title()) : std::nullopt);
    }
    // A missing view ends up here too, since the picture is then still null. The caller gets null
    // after the user has been told, and needs no message of its own.
    if (picture.isNull()) {
        TQAppController::showAlertWithMessageText_infoText(QStringLiteral("Sorry, an error occurred when imaging the view"),
                                                           std::nullopt);
        return nullptr;
    }
    return std::make_unique<TQPrintOperation>(picture, printInfo);
}

void TQWindowController::printDocument(QObject *)
{
    if (!isViewerVisible())
        return;
    // The dialog works on the shared printer itself, so an accepted choice of printer or paper is
    // also what the next print starts from.
    QPrinter &printInfo = sharedPrintInfo();
    QPrintDialog dialog(&printInfo, m_window.get());
    dialog.setWindowTitle(QStringLiteral("Print"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (std::unique_ptr<TQPrintOperation> operation = printGraphViewWithInfo(printInfo))
        operation->runOperation();
}

void TQWindowController::runPageLayout(QObject *)
{
    // The result is not needed: the dialog writes accepted settings straight into the shared
    // printer.
    QPageSetupDialog dialog(&sharedPrintInfo(), m_window.get());
    dialog.exec();
}

// ---- Copying and sharing ----------------------------------------------------------------------

void TQWindowController::copy(QObject *)
{
    if (m_viewerController && m_viewerController->curStructure())
        if (TQMainGraphView *view = graphView())
            view->copyImage();
}

QString TQWindowController::shareCaptionForStructureNamed_isMolecule(const QString &name, bool isMolecule)
{
    // The call to arg belongs to the second literal only, so the name replaces %1 there before the
    // two parts are joined. For a crystal named Quartz the text starts with "Crystal structure of"
    // and has Quartz in bold.
    return QString(isMolecule ? QStringLiteral("Molecular") : QStringLiteral("Crystal")) +
           QStringLiteral(" structure of <b>%1</b> - as seen in <i>Pavrolinsketh 11</i>\n").arg(name);
}

bool TQWindowController::shareViewWithService(int service, double magnification)
{
    const std::shared_ptr<TQStructure> structure = m_viewerController ? m_viewerController->curStructure() : nullptr;
    TQMainGraphView *view = graphView();
    const std::shared_ptr<TQShareRunner> runner = shareRunner();
    const auto chosen = TQShareRunner::Service(service);
    // Everything that can rule out sharing is checked before the picture is made, so no temporary
    // file is written for a service that cannot take it.
    if (!structure || !view || !runner || !runner->canPerformService(chosen))
        return false;
    const std::optional<QString> picture = view->temporaryImageFileWithMagnification(magnification);
    if (!picture)
        return false;
    TQShareRunner::Items items;
    items.taggedCaption = shareCaptionForStructureNamed_isMolecule(structure->name(), structure->isMolecule());
    // The caption travels in two forms, tagged and plain. If the tags cannot be parsed, the tagged
    // text also serves as the plain one, so the caption is not lost.
    const std::optional<TQAttributedString> caption =
        AttributedStringFromTaggedText::mutableAttributedStringFromTagContentWithFont_color(
            items.taggedCaption, QApplication::font(), std::nullopt);
    items.plainCaption = caption ? caption->string() : items.taggedCaption;
    items.imagePath = *picture;
    return runner->performService_withItems(chosen, items);
}

void TQWindowController::openInMail(QObject *)
{
    // The result is dropped, so a failure shows no message from here. The picture is made at twice
    // the view's size.
    shareViewWithService(int(TQShareRunner::Service::Mail), 2.0);
}

void TQWindowController::openInPhotos(QObject *)
{
    if (!shareViewWithService(int(TQShareRunner::Service::Photos), 2.0))
        return;
    // The picture went into a folder of the user's: the user is told which file it is.
    const QString place = shareRunner()->placeOfLastPicture();
    // With no place reported there is no file to name, so the message is left out.
    if (!place.isEmpty())
        TQAppController::showAlertWithMessageText_infoText(
            QStringLiteral("The picture was saved in your Pictures folder"),
            QStringLiteral("It is the file \u201C%1\u201D.").arg(QDir::toNativeSeparators(place)));
}

std::shared_ptr<TQShareRunner> TQWindowController::shareRunner() const
{
    // A runner set through setShareRunner takes precedence; setting a null one goes back to the
    // default.
    return m_shareRunner ? m_shareRunner : TQShareRunner::defaultRunner();
}

void TQWindowController::setShareRunner(std::shared_ptr<TQShareRunner> runner)
{
    m_shareRunner = std::move(runner);
    // Another runner may support other services, so the menu items have to be checked again.
    setNeedsMenuValidation();
}

// ---- Sibling programs ------------------------------------------------------------------------

QList<QUrl> TQWindowController::currentStructureFileURLs() const
{
    // While the viewer is showing, only its current object counts. If that has no file the list is
    // empty, rather than falling back to a browser selection the user cannot see.
    if (isViewerVisible()) {
        const TQLibraryObjectRef current = m_viewerController ? m_viewerController->curLibraryObject() : nullptr;
        if (current && !current->fileURL().isEmpty())
            return {current->fileURL()};
        return {};
    }
    return m_browserController ? m_browserController->selectedStructureURLs() : QList<QUrl>();
}

void TQWindowController::openInApplicationNamed(const QString &name)
{
    // A name that matches none of the three leaves this empty and ends in the same message as a
    // program that is not installed.
    std::optional<QUrl> application;
    if (name == QStringLiteral("Vellorantide"))
        application = TQSiblingBridge::urlForVellorantide();
    else if (name == QStringLiteral("Omberquillasane"))
        application = TQSiblingBridge::urlForOmberquillasane();
    else if (name == QStringLiteral("Tumbervaskoth"))
        application = TQSiblingBridge::urlForTumbervaskoth();
    if (!application) {
        TQAppController::showAlertWithMessageText_infoText(
            QStringLiteral("%1 not found!").arg(name),
            QStringLiteral("Please ensure you have installed - and licensed - %1 before using this command. "
                           "Applications should be located in your Applications folder for this command to work.")
                .arg(name));
        return;
    }
    if (TQSiblingBridge::detectTranslocationForApplicationURL(*application)) {
        // A translocated copy stops the command with an error for the other two programs. For
        // Vellorantide only the URL is dropped, and the files are still passed on, without a
        // particular application.
        if (name != QStringLiteral("Vellorantide")) {
            TQSiblingBridge::showOpenFileErrorForApplicationURL(*application);
            return;
        }
        application.reset();
    }
    // Files are handed over one call at a time; with nothing selected the loop does nothing, and
    // no message appears.
    for (const QUrl &file : currentStructureFileURLs())
        TQSiblingBridge::openCrystalFile_withApplicationURL(file, application);
}

void TQWindowController::openInVellorantide(QObject *)
{
    openInApplicationNamed(QStringLiteral("Vellorantide"));
}

void TQWindowController::addToVellorantideWindow(QObject *)
{
    const std::optional<QString> flagship = TQSiblingBridge::bundleIdentifierForApplicationNamed(QStringLiteral("Vellorantide"));
    // Being installed is not enough: the identifier must be known and a running copy found under
    // it, as the file is meant for a window that is already open.
    if (!flagship || !TQSiblingBridge::URLForRunningApplicationWithBundleID(*flagship)) {
        TQAppController::showAlertWithMessageText_infoText(
            QStringLiteral("Vellorantide is not running!"),
            QStringLiteral("Please ensure Vellorantide is installed and running before using this command"));
        return;
    }
    const QList<QUrl> files = currentStructureFileURLs();
    // Only the first file is added, even when several are selected in the browser.
    if (!files.isEmpty())
        TQSiblingBridge::addToVellorantideWindow(files.front());
}
