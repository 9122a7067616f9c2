#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"
#include "render/engine/TQSpherePreview.h"

#include <QSizeF>

#include <array>

class TQAtomDescriptor;
class TQGraphicsSphere;

// One atom, ellipsoid or dotted bond for a style preview image, drawn with a
// sphere prefab set (the engine's preview sphere) and the scene's programs:
// every instance input is a constant. The caller has made the program current
// and set up the target; the preview size is the drawn size in pixels.
// Offsets that are "not used" follow the radius rule of TQSpherePreview
// instead. The sphere set outlives the drawing.
class TQSpherePreviewDrawing
{
public:
    explicit TQSpherePreviewDrawing(const TQGraphicsSphere &sphere);

    // One sphere of the atom's (or site's) sphere style and colour.
    void drawSingleSphereWithShader_atom_material_spotlightVectors_spotlightIntensities_ambientIntensity_radius_offset_previewSize_overrideProjectionMatrix_overrideOrientationMatrix(
        GLuint shader, const TQAtomDescriptor *atom, ReflectivityRec material,
        const std::array<VectorRec, 4> &spotlightVectors, const std::array<double, 4> &spotlightIntensities,
        double ambientIntensity, float radius, TQSpherePreview::Point offset, QSizeF previewSize,
        bool overrideProjectionMatrix, bool overrideOrientationMatrix);
    // Seven spheres of the style in a row.
    void dottedBondPreviewWithShader_style_color_material_previewSize(GLuint shader, int style, ColorRec color,
                                                                       ReflectivityRec material, QSizeF previewSize);
    void drawSingleEquatorsWithShader_style_sphere_color_radius_offset_previewSize(GLuint shader, int style,
                                                                                  bool sphere, ColorRec color,
                                                                                  float radius,
                                                                                  TQSpherePreview::Point offset,
                                                                                  QSizeF previewSize);
    // Drawn in the colour of the body drawn before it.
    void drawSingleEllipsoidAxesWithShader_style_sphere_radius_offset_previewSize(GLuint shader, int style,
                                                                                 bool sphere, float radius,
                                                                                 TQSpherePreview::Point offset,
                                                                                 QSizeF previewSize);
    void drawSingleEllipsoidOutlineWithShader_style_sphere_color_radius_offset_previewSize(
        GLuint shader, int style, bool sphere, ColorRec color, float radius, TQSpherePreview::Point offset,
        QSizeF previewSize);
    void drawSingleEllipsoidWithShader_style_sphere_color_material_radius_offset_previewSize(
        GLuint shader, int style, bool sphere, ColorRec color, ReflectivityRec material, float radius,
        TQSpherePreview::Point offset, QSizeF previewSize);
    // The body (with its cut-out faces for a cut-out style); only the first
    // flag is used: set, the preview projection replaces the program's.
    void drawSingleEllipsoidWithShader_style_color_material_radius_offset_previewSize_axes_rotation_projectionMatrixOverride_rotationMatrixOverride_orientationMatrixOverride(
        GLuint shader, int style, ColorRec color, ReflectivityRec material, float radius,
        TQSpherePreview::Point offset, QSizeF previewSize, const TQSpherePreview::Axes &axes,
        const GLMatrix4 &rotation, bool projectionMatrixOverride, bool rotationMatrixOverride,
        bool orientationMatrixOverride);
    // An ellipsoid from its principal axes (one per row), turned so that +y
    // lies along their first column.
    void drawSingleEllipsoidWithShader_style_color_material_radius_offset_previewSize_axes_projectionMatrix_orientationMatrix(
        GLuint shader, int style, ColorRec color, ReflectivityRec material, float radius,
        TQSpherePreview::Point offset, QSizeF previewSize, const MatrixRec &axes, const GLMatrix4 &projection,
        const MatrixRec &orientation);
    // The fixed preview axes for the sphere flag and radius.
    const TQSpherePreview::Axes &previewAxesFor(bool sphere, float radius) const;

private:
    void setPreviewDecorationInputs(GLuint shader, bool sphere, ColorRec color, float radius) const;

    const TQGraphicsSphere &m_sphere;
};
