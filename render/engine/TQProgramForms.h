#pragma once

#include <QString>

// Catalogue names of the forms a program is compiled in besides its own:
// each form is the same stage files with a few preprocessor lines of its
// own, entered into the shader catalogue under the name made here.
class TQProgramForms
{
public:
    TQProgramForms() = delete;

    // A view-facing strip program's form that reads its bond records itself
    // (TQPulledRecordDraw) instead of as instance inputs.
    static QString pulledRecordsFormOf(const QString &stripProgram);
    // A strip program's ray-cast form: one point a bond, a quad covering its
    // piece, the cylinder found per fragment.
    static QString rayCastFormOf(const QString &stripProgram);
    // A sphere style's form for the opaque call, compiled without the peel
    // look-up; the style's own name is the form for the peeled layers.
    static QString opaqueCallFormOf(const QString &sphereStyleProgram);
    // The opaque call's form that writes only the depth: the same fragments
    // at the same depths, no colour.
    static QString depthOnlyFormOf(const QString &sphereStyleProgram);
    // The opaque call's form that shades over the depth its depth-only form
    // drew (TQSphereDepthFirst).
    static QString shadedOverDepthFormOf(const QString &sphereStyleProgram);
};
