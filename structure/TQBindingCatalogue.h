#pragma once

#include "foundation/TQFormatter.h"
#include "foundation/TQValueTransformer.h"

#include <QString>
#include <QStringList>

#include <memory>

// One shared instance of each formatter and value transformer, looked up by
// the class name the interface files give; nullptr for a name it does not
// know.
class TQBindingCatalogue
{
public:
    static std::shared_ptr<TQFormatter> formatterForName(const QString &name);
    static QStringList formatterNames();
    static std::shared_ptr<TQValueTransformer> valueTransformerForName(const QString &name);
    static QStringList valueTransformerNames();
};
