#pragma once

#include "render/engine/TQGraphicsPrefabMesh.h"

// The unit arrow along +y, built on the processor: a shaft of radius 1 from
// y = -1 to 1, a head of radius 3 from y = 1 to the tip at y = 7, and flat
// bases under the shaft and the head. The index list holds three runs (shaft,
// bases, head) so that each can be drawn with its own uniforms.
struct TQGraphicsVectorGeometry {
    TQGraphicsPrefabMesh mesh;
    GLuint shaftElements = 0;
    GLuint baseElements = 0;
    GLuint headElements = 0;

    // The arrow with the given number of segments round the axis (at least
    // 3; empty otherwise).
    static TQGraphicsVectorGeometry arrowWithSegments(unsigned segments);

    GLuint firstShaftElement() const { return 0; }
    GLuint firstBaseElement() const { return shaftElements; }
    GLuint firstHeadElement() const { return shaftElements + baseElements; }
};
