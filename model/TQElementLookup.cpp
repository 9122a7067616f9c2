/*
 * Keeps one process-wide pointer to the elements controller behind a mutex and forwards questions
 * to it. Each question first fetches its own shared pointer, then calls the controller with the
 * lock already released. The controller therefore stays alive for the whole call even if another
 * thread installs a different one meanwhile, and its code may call back into this class without
 * deadlock.
 */
#include "model/TQElementLookup.h"

#include "model/TQElementsController.h"

#include <mutex>
#include <utility>

namespace {

struct InstalledController {
    std::mutex mutex;
    std::shared_ptr<TQElementsController> controller;
};

// The static is built on the first call, and the language makes that thread-safe, so the order in
// which other globals are initialised does not matter.
InstalledController &installed()
{
    static InstalledController instance;
    return instance;
}

} // namespace

std::shared_ptr<TQElementsController> TQElementLookup::elementsController()
{
    std::lock_guard lock(installed().mutex);
    return installed().controller;
}

void TQElementLookup::setElementsController(std::shared_ptr<TQElementsController> controller)
{
    std::lock_guard lock(installed().mutex);
    // Swapping moves the old controller into the parameter, which outlives the lock guard. If this
    // was the last reference, its destructor runs after the mutex is released.
    std::swap(installed().controller, controller);
}

QColor TQElementLookup::colorForElement_radius(const QString &symbol, double *radius)
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    return controller ? controller->colorForElement_radius(symbol, radius) : QColor();
}

QColor TQElementLookup::colorForElement(const QString &symbol)
{
    return colorForElement_radius(symbol, nullptr);
}

double TQElementLookup::radiusForElement(const QString &symbol)
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    return controller ? controller->radiusForElement(symbol) : 1.0;
}

double TQElementLookup::vanDerWaalsRadiusForElement(const QString &symbol)
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    return controller ? controller->vanDerWaalsRadiusForElement(symbol) : 1.0;
}

QStringList TQElementLookup::elementSymbols()
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    return controller ? controller->elementSymbols() : QStringList();
}

QList<QColor> TQElementLookup::elementTableColors()
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    return controller ? controller->elementColors() : QList<QColor>();
}

std::optional<QHash<QString, QColor>> TQElementLookup::dictionaryOfCPKColorsForSymbols(const QStringList &symbols)
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    // No controller means no dictionary at all, not an empty one, so callers must test the
    // optional.
    if (!controller)
        return std::nullopt;
    return controller->dictionaryOfCPKColorsForSymbols(symbols);
}

std::optional<QHash<QString, QColor>> TQElementLookup::dictionaryOfTQColorsForSymbols(const QStringList &symbols)
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    if (!controller)
        return std::nullopt;
    return controller->dictionaryOfTQColorsForSymbols(symbols);
}
