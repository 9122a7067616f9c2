// Ellipsoid outlines, 4.1 path: one ring of four quarter patches per record
// (inner edge at radius 1, outer at 2), placed on the silhouette of the
// record's view-space axes by the tessellation stages.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 vAtomOrigin;
layout(location = 6) in mat3 vOrthoAxes;
layout(location = 10) in float vDepthAlpha;

out OutlineControl {
    vec3 origin;
    mat3 axes;
    float depthAlpha;
} vertexOut;

void main()
{
    vertexOut.origin = vAtomOrigin;
    vertexOut.axes = vOrthoAxes;
    vertexOut.depthAlpha = vDepthAlpha;
    gl_Position = vec4(vPosition, 1.0);
}
