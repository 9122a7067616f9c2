// Thermal ellipsoid bodies, 3.2 path: the triangles of the body pass through;
// the faces of the cut-out octant ("ellipsoidCutout" 1) are flat, so they
// take the normal of their plane instead of the sphere's.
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
    vec3 faceNormal = cross(vertexIn[1].unitPosition - vertexIn[0].unitPosition,
                            vertexIn[2].unitPosition - vertexIn[0].unitPosition);
    faceNormal = vertexIn[0].normalMatrix * faceNormal;
    for (int i = 0; i < 3; ++i) {
        surfaceOut.viewPosition = vertexIn[i].viewPosition;
        surfaceOut.viewNormal = ellipsoidCutout != 0 ? faceNormal : vertexIn[i].viewNormal;
        surfaceOut.unitPosition = vertexIn[i].unitPosition;
        surfaceOut.colour = vertexIn[i].colour;
        surfaceOut.normalMatrix = vertexIn[i].normalMatrix;
        surfaceOut.styles = vertexIn[i].styles;
        surfaceOut.cutoutFace = ellipsoidCutout;
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
