/*
 * Makes the name of a program's form by appending a fixed suffix, so that "x" gives "x:pulled" or
 * "x:depth". Existing suffixes are not detected: pass the plain name, or the suffixes pile up.
 */
#include "render/engine/TQProgramForms.h"

QString TQProgramForms::pulledRecordsFormOf(const QString &stripProgram)
{
    return stripProgram + QStringLiteral(":pulled");
}

QString TQProgramForms::rayCastFormOf(const QString &stripProgram)
{
    return stripProgram + QStringLiteral(":rayCast");
}

QString TQProgramForms::opaqueCallFormOf(const QString &sphereStyleProgram)
{
    return sphereStyleProgram + QStringLiteral(":opaque");
}

QString TQProgramForms::depthOnlyFormOf(const QString &sphereStyleProgram)
{
    return sphereStyleProgram + QStringLiteral(":depth");
}

QString TQProgramForms::shadedOverDepthFormOf(const QString &sphereStyleProgram)
{
    return sphereStyleProgram + QStringLiteral(":overDepth");
}
