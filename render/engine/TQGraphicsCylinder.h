#pragma once

#include <epoxy/gl.h>

#include "foundation/GLMatrix4.h"
#include "foundation/ValueRecords.h"
#include "render/engine/TQGraphicsCylinderPreview.h"
#include "render/engine/TQGraphicsObject.h"

#include <QPointF>
#include <QSizeF>

#include <map>
#include <memory>

class TQGraphicsPrefab;
class TQPulledRecordDraw;
struct TQGraphicsPrefabMesh;

// The unit meshes of cylinder, line and outline bonds and bond labels, filed
// under a signed detail number: 0 the point of line bonds and labels, -1 the
// outline's side lines, -2 the outline ring strip, -3 a capsule, -4 the 4.1
// quad-patch cylinder, -5 the view-facing strip of bonds too thin on the
// screen for their facets to show, and on the 3.2 path closed cylinders of 4 to 16 sides
// under their side count. The bond programs place, turn, scale and colour the
// unit mesh per instance; the previews set those values as constants.
//
// Made while an engine holds the busy lock: its names are made through and
// handed back to that engine.
class TQGraphicsCylinder : public TQGraphicsObject
{
public:
    using Point = TQGraphicsCylinderPreview::Point;

    // Detail numbers the renderers draw.
    static constexpr int kLineDetail = 0;
    static constexpr int kOutlineSidesDetail = -1;
    static constexpr int kOutlineRingDetail = -2;
    static constexpr int kCapsuleDetail = -3;
    static constexpr int kPatchCylinderDetail = -4;
    static constexpr int kViewFacingStripDetail = -5;
    static constexpr int kSolid320Detail = 16;

    TQGraphicsCylinder();
    ~TQGraphicsCylinder() override;

    // Builds every mesh of the drawing path current at this moment.
    void init();
    static std::shared_ptr<TQGraphicsCylinder> create();

    const std::map<int, std::shared_ptr<TQGraphicsPrefab>> &prefabs() const { return m_prefabs; }
    std::shared_ptr<TQGraphicsPrefab> prefabAtDetail(int detail) const;
    bool use320Profile() const { return m_use320Profile; }

    // Builds and files a closed cylinder of n sides; nothing for n < 3.
    void generateCylinderAtDetail(unsigned sides);

    // Binds the prefab's vertex array, vertex buffer and element buffer;
    // false, binding nothing, when the detail has none.
    bool bindAtDetail(int detail) const;
    // Draws count instances of the bound detail with the program (nothing for
    // program 0 or a detail without a prefab): the body before the caps,
    // telling the program which through "endCaps".
    void drawInstancesAtDetail_Shader_instances(int detail, GLuint shader, GLuint count) const;

    // Whether the view-facing strips of records of recordBytes below
    // endRecord of a buffer are drawn without instancing, by programs' pulled
    // forms (TQPulledRecordDraw).
    bool pullsStripsBelowRecord_recordBytes(GLuint endRecord, std::size_t recordBytes);
    // Draws count strips of the buffer's records from first, the program's
    // pulled form current; false, drawing nothing, when they cannot be.
    bool drawPulledStrips_Shader_buffer_first_count(GLuint shader, GLuint buffer, GLuint first, GLuint count);
    // Ends a pass's pulled draws: the records' texture lets go of their buffer.
    void finishPulledStrips();

    // The line styles, drawn as one point the program turns into a line.
    static bool isLineStyle(int style);

    // --- Single-bond previews (the caller has made the program current) -----

    void drawBondPreviewWithShader_style_colorOne_colorTwo_material_previewSize(GLuint shader, int style,
                                                                               ColorRec colorOne, ColorRec colorTwo,
                                                                               ReflectivityRec material,
                                                                               QSizeF previewSize);
    // The scale and preview size are not used.
    void drawSingleCylinderWithShader_style_colorOne_colorTwo_material_scale_offset_previewSize_fromPoint_toPoint(
        GLuint shader, int style, ColorRec colorOne, ColorRec colorTwo, ReflectivityRec material, double scale,
        QPointF offset, QSizeF previewSize, Point from, Point to);
    void setParamsForPreviewWithShader_radius_rotation_colorOne_colorTwo_style_material_fromPoint_toPoint_adjustForLines(
        GLuint shader, float radius, const GLMatrix4 &rotation, ColorRec colorOne, ColorRec colorTwo, int style,
        ReflectivityRec material, Point from, Point to, bool adjustForLines);
    // Draws the bound prefab once; line styles switch face culling off.
    void drawPreviewElementsWithShader_forPrefab_inStyle(GLuint shader, const TQGraphicsPrefab &prefab, int style);
    // The silhouette of a plain cylinder as lines, with its stripes and rings.
    void drawBondOutlinesWithShader_style_verticalOffset(GLuint shader, int style, float verticalOffset);
    // Four bonds from the preview tetrahedron's centre to its corners.
    void drawPolyPreviewBondsWithShader_style_colorOne_colorTwo_material_previewSize(GLuint shader, int style,
                                                                                    ColorRec colorOne,
                                                                                    ColorRec colorTwo,
                                                                                    ReflectivityRec material,
                                                                                    QSizeF previewSize);
    void updateBondAtomTwoWithPosition_forShader(Point position, GLuint shader);

    // Logs every pending GL error and lets drawing go on.
    static void checkGLError();

private:
    void fileMesh(int detail, const TQGraphicsPrefabMesh &mesh);
    int previewDetailForStyle(int style) const;
    bool bindWithPositionAttribute(int detail) const;
    void drawBodyThenCaps(GLuint shader, GLuint numberOfElements, GLuint count) const;
    void setPreviewUniforms(GLuint shader, float radius, const GLMatrix4 &rotation, ReflectivityRec material,
                            bool adjustForLines) const;
    void setPreviewAttributes(GLuint shader, float radius, ColorRec colorOne, ColorRec colorTwo, int style,
                              Point from, Point to) const;

    std::map<int, std::shared_ptr<TQGraphicsPrefab>> m_prefabs;
    // Made at the first pulled draw of strips.
    std::unique_ptr<TQPulledRecordDraw> m_pulledStrips;
    bool m_use320Profile = false;
};
