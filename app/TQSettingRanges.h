#pragma once

#include "platform/TQUserDefaults.h"

#include <QHash>
#include <QString>

// The numbers each numeric setting of the views may hold: sizes, times,
// counts, fractions and the codes of styles and places. The application
// registers them beside the factory values, so a stored number outside its
// range (or no finite number at all) reads as the factory value. The
// preferences that take a fallback of their own when not positive (the
// viewer's distance from the screen, the spin's step) keep it and are left out.
class TQSettingRanges
{
public:
    static QHash<QString, TQUserDefaults::NumberRange> numberRanges();
};
