#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TQElementsController;

// The program's element table for code that holds no reference to the
// elements controller: start-up installs the controller, and every question
// passes to it unchanged. Without one (before start-up, in tools) the
// answers are those of an empty table: no colour (an invalid QColor, the
// radius pointer untouched), radius 1.0, empty lists, nothing. Safe from any
// thread.
class TQElementLookup
{
public:
    static std::shared_ptr<TQElementsController> elementsController();
    static void setElementsController(std::shared_ptr<TQElementsController> controller);

    static QColor colorForElement_radius(const QString &symbol, double *radius);
    static QColor colorForElement(const QString &symbol);
    static double radiusForElement(const QString &symbol);
    static double vanDerWaalsRadiusForElement(const QString &symbol);
    static QStringList elementSymbols();
    static QList<QColor> elementTableColors();
    static std::optional<QHash<QString, QColor>> dictionaryOfCPKColorsForSymbols(const QStringList &symbols);
    static std::optional<QHash<QString, QColor>> dictionaryOfTQColorsForSymbols(const QStringList &symbols);
};
