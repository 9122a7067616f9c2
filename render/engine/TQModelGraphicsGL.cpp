// The graphics-library work of model objects, done on the current context.
#include <epoxy/gl.h>

#include "render/engine/TQModelGraphicsGL.h"

#include "foundation/GLMatrix4.h"
#include "foundation/TQAxisBasis.h"
#include "model/TQCrystalAxes.h"

// The axes draw with whatever program and arrow model the engine has bound.
void TQModelGraphicsGL::drawAxes_atPlotCentre_orientationMatrix_scale_greyscale(const TQCrystalAxes &axes,
                                                                               VectorRec plotCentre,
                                                                               const MatrixRec &orientation,
                                                                               float scale, bool greyscale)
{
    // The locations are taken from the current program, so the caller must have one in use. A
    // uniform it lacks gives location -1, which GL ignores when set.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLint rotationLocation = glGetUniformLocation(GLuint(program), "rotationMatrix");
    const GLint translationLocation = glGetUniformLocation(GLuint(program), "translationMatrix");
    const GLint colorLocation = glGetUniformLocation(GLuint(program), "color");
    const GLint centreLocation = glGetUniformLocation(GLuint(program), "centreOfRotation");

    // These settings are not put back afterwards; whatever draws next has to set its own.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    if (axes.position() == TQCrystalAxes::Centre)
        glUniform4f(centreLocation, 0.0f, 0.0f, 0.0f, 0.0f);
    else
        glUniform4f(centreLocation, 1.0f, 1.0f, 1.0f, 0.0f);

    // The offset multiplies the plot centre component by component: an offset of (-1, 1, 0) with a
    // centre of (5, 4, 3) moves the axes by (-5, 4, 0).
    const std::array<float, 3> offset = axes.offsetPosition();
    const GLMatrix4 translation = glMatrixMakeTranslation(offset[0] * float(plotCentre.x), offset[1] * float(plotCentre.y),
                                                          offset[2] * float(plotCentre.z));
    glUniformMatrix4fv(translationLocation, 1, GL_FALSE, translation.m);

    const GLMatrix4 scaling = glMatrixMakeScale(scale, scale, scale);
    const std::array<std::array<float, 3>, 3> directions{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const ColorRec colors[3] = {axes.xColorRec(), axes.yColorRec(), axes.zColorRec()};
    // One arrow model serves all three axes, turned by a basis built for each direction. The scale
    // is the same in x, y and z, so it does not distort the turned arrow.
    for (size_t axis = 0; axis < directions.size(); ++axis) {
        const GLMatrix4 rotation =
            glMatrixMultiply(scaling, basisForAxis_withOrientationMatrix(directions[axis], orientation));
        glUniformMatrix4fv(rotationLocation, 1, GL_FALSE, rotation.m);
        const std::array<float, 4> color = TQCrystalAxes::drawingColor(colors[axis], greyscale);
        glUniform4fv(colorLocation, 1, color.data());
        // The null pointer is an offset of zero into the bound element buffer, so the arrow's
        // vertex array must be bound by now.
        glDrawElements(GL_TRIANGLES, TQCrystalAxes::kArrowElementCount, GL_UNSIGNED_INT, nullptr);
    }
}

// Empties the errors left by earlier calls so that a later check sees only new ones. It needs a
// current context.
void TQModelGraphicsGL::discardPendingErrors()
{
    // glGetError answers one recorded error per call until none is left.
    while (glGetError() != GL_NO_ERROR) {
    }
}
