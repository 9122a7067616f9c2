#include "foundation/NumberHelpers.h"

#include <cmath>

double wrapFraction(double fraction)
{
    double wrapped = fraction;
    if (wrapped > 1.0)
        wrapped -= std::trunc(wrapped);
    else if (wrapped < 0.0)
        wrapped = wrapped - std::trunc(wrapped) + 1.0;
    if (wrapped < 1e-5 || wrapped > 0.99999)
        return 0.0;
    return wrapped;
}
