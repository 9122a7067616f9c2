#pragma once

#include "platform/TQCodingObject.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// One class a decoder may instantiate: its archive name and how to make an
// empty instance. The list of these is the decoder's set of allowed classes;
// a name outside it is refused.
struct TQCodingClass {
    QString name;
    std::function<std::shared_ptr<TQCodingObject>()> make;

    template <class T>
    static TQCodingClass of()
    {
        return {T::staticCodingClassName(), [] { return std::static_pointer_cast<TQCodingObject>(std::make_shared<T>()); }};
    }
};

using TQCodingClassList = std::vector<TQCodingClass>;
