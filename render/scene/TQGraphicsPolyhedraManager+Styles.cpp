/*
 * Answers, from the style number alone, which polyhedra have faces, translucency or outlines and
 * which program draws their faces. The drawing code uses these answers to sort prefabs into
 * passes.
 */
#include "render/scene/TQGraphicsPolyhedraManager.h"

#include <array>

namespace {

const char *const kPolyShadedProgram = "polySolidShadedShader";

// Program per style 0 to 14; null where the style draws no faces.
const std::array<const char *, 15> kPolyProgramByStyle = {
    nullptr,                  // 0
    nullptr,                  // 1
    nullptr,                  // 2
    kPolyShadedProgram,       // 3
    kPolyShadedProgram,       // 4
    kPolyShadedProgram,       // 5
    kPolyShadedProgram,       // 6
    nullptr,                  // 7
    "polyTranslucentShader",  // 8
    "polyTranslucentShader",  // 9
    "polyTranslucentShader",  // 10
    kPolyShadedProgram,       // 11
    nullptr,                  // 12
    "polySolidShader",        // 13
    "polySolidStripedShader", // 14
};

} // namespace

bool TQGraphicsPolyhedraManager::polyStyleHasPoly(int style)
{
    return polyStyleIsTransparent(style) || (style >= 13 && style <= 15);
}

// Styles 8 to 10 are the ones the table gives the translucent program; keep the range and the
// table in step.
bool TQGraphicsPolyhedraManager::polyStyleIsTransparent(int style)
{
    return style >= 8 && style <= 10;
}

bool TQGraphicsPolyhedraManager::polyStyleHasOutlines(int style)
{
    return style != 2 && style != 7 && style != 12;
}

QString TQGraphicsPolyhedraManager::shaderForPolyStyle(int style)
{
    // Numbers outside the table fall back to the shaded program. Style 15, just past the last
    // entry, gets its program this way.
    if (style < 0 || style >= int(kPolyProgramByStyle.size()))
        return QString::fromLatin1(kPolyShadedProgram);
    const char *program = kPolyProgramByStyle[std::size_t(style)];
    // A null entry becomes an empty string, which tells drawFacesOfPrefab to skip the faces.
    return program ? QString::fromLatin1(program) : QString();
}
