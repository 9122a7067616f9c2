// Hollow thermal ellipsoids, 3.2 path: a hollow shell has no cut faces, so
// the faces of the cut-out octant ("ellipsoidCutout" 1) are dropped and the
// inner wall shows through the opening; the body's triangles pass through.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

uniform int ellipsoidCutout;

in EllipsoidVertex {
    vec3 viewPosition;
    vec3 viewNormal;
    vec3 unitPosition;
    vec4 colour;
    flat mat3 normalMatrix;
    flat ivec2 styles;
} vertexIn[];

out EllipsoidSurface {
    vec3 viewPosition;
    vec3 viewNormal;
    vec3 unitPosition;
    vec4 colour;
    flat mat3 normalMatrix;
    flat ivec2 styles;
    flat int cutoutFace;
} surfaceOut;

void main()
{
    if (ellipsoidCutout != 0)
        return;
    for (int i = 0; i < 3; ++i) {
        surfaceOut.viewPosition = vertexIn[i].viewPosition;
        surfaceOut.viewNormal = vertexIn[i].viewNormal;
        surfaceOut.unitPosition = vertexIn[i].unitPosition;
        surfaceOut.colour = vertexIn[i].colour;
        surfaceOut.normalMatrix = vertexIn[i].normalMatrix;
        surfaceOut.styles = vertexIn[i].styles;
        surfaceOut.cutoutFace = 0;
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
