// The class operations that forward, unchanged, to the services of the layers
// below the shell.
#include "app/TQAppController.h"

#include "foundation/TQFileSystem.h"
#include "foundation/TQFonts.h"
#include "foundation/TQImageHelpers.h"
#include "foundation/TQScreen.h"
#include "foundation/TQStructureKindImages.h"
#include "foundation/TQSystemInfo.h"
#include "foundation/TQTextUtilities.h"
#include "library/TQBookmarkData.h"
#include "model/TQElementLookup.h"
#include "platform/TQMainThread.h"
#include "platform/TQUserDefaults.h"
#include "render/frame/TQMasterGraphics.h"

// ---- Main thread ----------------------------------------------------------------

void TQAppController::runBlockOnMainThread(const std::function<void()> &block)
{
    // The block is passed on by reference and not stored here. Whether the call waits for it is up
    // to TQMainThread, which matters to a block that captures local variables by reference.
    TQMainThread::runBlockOnMainThread(block);
}

// ---- Screen -----------------------------------------------------------------------

double TQAppController::displayDPI()
{
    return TQScreen::displayDPI();
}

// The width is in pixels, the physical width in millimetres. All three arguments are doubles, so a
// swapped pair still compiles.
double TQAppController::displayDPIForWidth_physicalWidth_logicalDPI(double widthInPixels,
                                                                     double physicalWidthInMillimetres,
                                                                     double logicalDPI)
{
    return TQScreen::displayDPIForWidth_physicalWidth_logicalDPI(widthInPixels, physicalWidthInMillimetres, logicalDPI);
}

QSizeF TQAppController::screenSize()
{
    return TQScreen::screenSize();
}

double TQAppController::backingScaleFactor()
{
    return TQScreen::backingScaleFactor();
}

// ---- Colours and images -------------------------------------------------------------

double TQAppController::greyValueForColor(const QColor &color)
{
    return TQImageHelpers::greyValueForColor(color);
}

// The image is passed on unchecked, so a null or empty one is for TQImageHelpers to deal with.
QColor TQAppController::edgeColorForImage(const QImage &image)
{
    return TQImageHelpers::edgeColorForImage(image);
}

// Has the same signature as resizeAndCropImage_toSize, so the compiler does not notice when one is
// called for the other.
QImage TQAppController::resizeImage_toSize(const QImage &image, const QSize &size)
{
    return TQImageHelpers::resizeImage_toSize(image, size);
}

QImage TQAppController::resizeAndCropImage_toSize(const QImage &image, const QSize &size)
{
    return TQImageHelpers::resizeAndCropImage_toSize(image, size);
}

// Only the height is given; the caller has no say in the width.
QImage TQAppController::resizeInterfaceImage_toHeight(const QImage &image, double height)
{
    return TQImageHelpers::resizeInterfaceImage_toHeight(image, height);
}

// Has the type that resizeInterfaceImage_toHeight expects for its height, as toolbarImageHeight
// does, so either can be passed straight to it.
double TQAppController::menuImageHeight()
{
    return TQImageHelpers::menuImageHeight();
}

double TQAppController::toolbarImageHeight()
{
    return TQImageHelpers::toolbarImageHeight();
}

// ---- Text and fonts -----------------------------------------------------------------

QFont TQAppController::fontForOverbarWithSize_bold_italic(double size, bool bold, bool italic)
{
    // Bold comes before italic; as both are plain booleans, a swap goes unnoticed by the compiler.
    return TQFonts::fontForOverbarWithSize_bold_italic(size, bold, italic);
}

// An empty optional says that the caller offers no fallback font, which differs from passing a
// default-constructed QFont.
QFont TQAppController::fontWithName_size_default(const QString &name, double size,
                                                 const std::optional<QFont> &defaultFont)
{
    return TQFonts::fontWithName_size_default(name, size, defaultFont);
}

// A QChar is a single UTF-16 unit, so a character above U+FFFF, which takes two units, cannot be
// asked about in one call.
bool TQAppController::isCharacter_supportedByFont(QChar character, const QFont &font)
{
    return TQFonts::isCharacter_supportedByFont(character, font);
}

bool TQAppController::fontFamilyExists(const QString &family)
{
    return TQFonts::fontFamilyExists(family);
}

QFont TQAppController::systemFontOfSize(double size)
{
    return TQFonts::systemFontOfSize(size);
}

double TQAppController::systemFontSize()
{
    return TQFonts::systemFontSize();
}

QString TQAppController::asciiStringFromString(const QString &string)
{
    return TQTextUtilities::asciiStringFromString(string);
}

// Returns bytes where asciiStringFromString returns a QString; it suits callers that need char
// data.
QByteArray TQAppController::asciiCharsFromString(const QString &string)
{
    return TQTextUtilities::asciiCharsFromString(string);
}

QString TQAppController::wrapString_maxLength(const QString &string, int maxLength)
{
    return TQTextUtilities::wrapString_maxLength(string, maxLength);
}

// ---- System and files -----------------------------------------------------------------

QString TQAppController::systemVersionString()
{
    return TQSystemInfo::systemVersionString();
}

QString TQAppController::programVersionString()
{
    return TQSystemInfo::programVersionString();
}

// Nothing is returned, so a caller cannot learn whether any feedback took place.
void TQAppController::performHapticFeedbackPattern(qint64 pattern)
{
    TQSystemInfo::performHapticFeedbackPattern(pattern);
}

QVariantMap TQAppController::userDefaultsForKeys(const QStringList &keys)
{
    return TQSystemInfo::userDefaultsForKeys(keys);
}

// The optional must be tested before it is used, since it can be empty as well as hold a list.
std::optional<QStringList> TQAppController::loadLinesFromTextFile(const QString &path)
{
    return TQFileSystem::loadLinesFromTextFile(path);
}

std::optional<QList<QUrl>> TQAppController::directoryContentsWithURL(const QUrl &folder)
{
    return TQFileSystem::directoryContentsWithURL(folder);
}

std::optional<QList<QUrl>> TQAppController::arrayOfFileURLsInDirectoryURL(const QUrl &folder)
{
    return TQFileSystem::arrayOfFileURLsInDirectoryURL(folder);
}

bool TQAppController::isDirectoryURL(const QUrl &url)
{
    return TQFileSystem::isDirectoryURL(url);
}

// ---- Settings ------------------------------------------------------------------------------

void TQAppController::revertToFactorySettings()
{
    // Acts on the shared defaults object and not on the controller, so the reset reaches
    // everything that reads its settings there.
    TQUserDefaults::standardUserDefaults().revertToFactorySettings();
}

// ---- Properties kept by the services ---------------------------------------------------

std::shared_ptr<TQElementsController> TQAppController::elementsController() const
{
    // The elements controller is kept by TQElementLookup and not by this object, so every
    // TQAppController sees the same one.
    return TQElementLookup::elementsController();
}

void TQAppController::setElementsController(std::shared_ptr<TQElementsController> controller)
{
    // The parameter is the method's own copy and is moved on to avoid another reference count
    // change. It must not be read after this line; the caller's pointer is unaffected.
    TQElementLookup::setElementsController(std::move(controller));
}

// Being const covers only this object. The picture lives in TQStructureKindImages, so it can
// change between two calls when someone uses the setter.
QImage TQAppController::crystalImage() const
{
    return TQStructureKindImages::crystalImage();
}

void TQAppController::setCrystalImage(const QImage &image)
{
    TQStructureKindImages::setCrystalImage(image);
}

QImage TQAppController::moleculeImage() const
{
    return TQStructureKindImages::moleculeImage();
}

// Replaces the picture for every user of TQStructureKindImages, not just for callers of this
// controller.
void TQAppController::setMoleculeImage(const QImage &image)
{
    TQStructureKindImages::setMoleculeImage(image);
}

// ---- Element-table forwarders -----------------------------------------------------------

QColor TQAppController::colorForElement_radius(const QString &symbol, double *radius) const
{
    // Hands over colour and radius in one call. The radius pointer is passed on unchecked, so
    // callers who want the colour alone can use colorForElement.
    return TQElementLookup::colorForElement_radius(symbol, radius);
}

QColor TQAppController::colorForElement(const QString &symbol) const
{
    return TQElementLookup::colorForElement(symbol);
}

double TQAppController::radiusForElement(const QString &symbol) const
{
    return TQElementLookup::radiusForElement(symbol);
}

// Kept apart from radiusForElement: both take a symbol and return a double, so the compiler does
// not tell them apart.
double TQAppController::vanDerWaalsRadiusForElement(const QString &symbol) const
{
    return TQElementLookup::vanDerWaalsRadiusForElement(symbol);
}

QStringList TQAppController::elementSymbols() const
{
    return TQElementLookup::elementSymbols();
}

// The colours come without their symbols; the dictionary methods below return them paired.
QList<QColor> TQAppController::elementTableColors() const
{
    return TQElementLookup::elementTableColors();
}

// An empty optional is a separate answer from an empty table, so test it before looking up a
// symbol.
std::optional<QHash<QString, QColor>> TQAppController::dictionaryOfCPKColorsForSymbols(const QStringList &symbols) const
{
    return TQElementLookup::dictionaryOfCPKColorsForSymbols(symbols);
}

// Has the same types as dictionaryOfCPKColorsForSymbols, so calling the wrong one shows up only in
// the colours.
std::optional<QHash<QString, QColor>> TQAppController::dictionaryOfTQColorsForSymbols(const QStringList &symbols) const
{
    return TQElementLookup::dictionaryOfTQColorsForSymbols(symbols);
}

// ---- Master graphics ----------------------------------------------------------------------

bool TQAppController::createMasterGraphicsEngine()
{
    // The result is the only report of success or failure that this method gives, so callers
    // should look at it.
    return TQMasterGraphics::createMasterGraphicsEngine();
}

std::shared_ptr<TQGraphicsContext> TQAppController::masterContext()
{
    // The caller receives a share in the context, and whoever keeps that pointer keeps the context
    // alive, even past releaseMasterGraphics.
    return TQMasterGraphics::masterContext();
}

std::shared_ptr<TQGraphicsEngine> TQAppController::masterGraphicsEngine()
{
    return TQMasterGraphics::masterGraphicsEngine();
}

bool TQAppController::hasIntegratedGraphics()
{
    return TQMasterGraphics::hasIntegratedGraphics();
}

int TQAppController::maxVideoRamAvailable()
{
    return TQMasterGraphics::maxVideoRamAvailable();
}

int TQAppController::applyCompatibilityMode()
{
    return TQMasterGraphics::applyCompatibilityMode();
}

void TQAppController::releaseMasterGraphics()
{
    // Objects handed out earlier as shared pointers are destroyed only when their last holder lets
    // go, so holders should drop them too.
    TQMasterGraphics::releaseMasterGraphics();
}

// ---- Bookmarks -----------------------------------------------------------------

std::optional<QByteArray> TQAppController::bookmarkForURL(const QUrl &url)
{
    return TQBookmarkData::bookmarkForURL(url);
}

std::optional<QUrl> TQAppController::URLForBookmark(const QByteArray &bookmark)
{
    // The one forwarder here that changes its result: an empty URL from the service becomes an
    // empty optional. Callers therefore test the optional alone, and a URL they do receive is not
    // empty.
    const QUrl url = TQBookmarkData::URLForBookmark(bookmark);
    if (url.isEmpty())
        return std::nullopt;
    return url;
}
