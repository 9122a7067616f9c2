// The element-table forwarders: code that holds no reference to the elements
// controller asks the application controller, which passes every question
// on unchanged. Without an elements controller (before start-up has made
// one) the answers are those of an empty table: no colour, radius 1.0.
#include "app/TQAppController.h"

#include "model/TQElementsController.h"

QColor TQAppController::colorForElement_radius(const QString &symbol, double *radius) const
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    if (!controller)
        return QColor();
    return controller->colorForElement_radius(symbol, radius);
}

QColor TQAppController::colorForElement(const QString &symbol) const
{
    return colorForElement_radius(symbol, nullptr);
}

double TQAppController::radiusForElement(const QString &symbol) const
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    return controller ? controller->radiusForElement(symbol) : 1.0;
}

double TQAppController::vanDerWaalsRadiusForElement(const QString &symbol) const
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    return controller ? controller->vanDerWaalsRadiusForElement(symbol) : 1.0;
}

QStringList TQAppController::elementSymbols() const
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    return controller ? controller->elementSymbols() : QStringList();
}

QList<QColor> TQAppController::elementTableColors() const
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    return controller ? controller->elementColors() : QList<QColor>();
}

std::optional<QHash<QString, QColor>> TQAppController::dictionaryOfCPKColorsForSymbols(const QStringList &symbols) const
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    if (!controller)
        return std::nullopt;
    return controller->dictionaryOfCPKColorsForSymbols(symbols);
}

std::optional<QHash<QString, QColor>> TQAppController::dictionaryOfTQColorsForSymbols(const QStringList &symbols) const
{
    const std::shared_ptr<TQElementsController> controller = elementsController();
    if (!controller)
        return std::nullopt;
    return controller->dictionaryOfTQColorsForSymbols(symbols);
}
