/*
 * Fixed membership tests on the style number. The sets overlap, so one style can pass several: 9
 * has outlines and is plain, 24 is thin and rendered, while 22 is in none of them.
 */
#include "render/engine/TQBondStyles.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool bondStyleIsOneOf(int style, std::initializer_list<int> styles)
{
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}

} // namespace

bool TQBondStyles::doesBondStyleHaveOutlines(int style)
{
    return bondStyleIsOneOf(style, {9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20});
}

bool TQBondStyles::isBondStyleThin(int style)
{
    // The two ranges leave out 22 and 23.
    return (style >= 15 && style <= 21) || (style >= 24 && style <= 30);
}

bool TQBondStyles::isBondStyleWire(int style)
{
    return bondStyleIsOneOf(style, {2, 4, 6, 7, 8});
}

bool TQBondStyles::isBondStylePlain(int style)
{
    return bondStyleIsOneOf(style, {9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 21});
}

bool TQBondStyles::isBondStyleRendered(int style)
{
    return bondStyleIsOneOf(style, {1, 3, 5, 23, 24, 25, 26, 27, 28, 30});
}
