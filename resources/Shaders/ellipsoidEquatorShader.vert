// Ellipsoid equators, 4.1 path: three bands of four quarter patches per
// record, one in each principal plane; the coordinate that holds +-0.1 names
// the band's axis and the side of the band.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 vAtomOrigin;
layout(location = 2) in vec4 vAtomColor;
layout(location = 6) in mat3 vOrthoAxes;
layout(location = 14) in float vDepthAlpha;

out EquatorControl {
    vec3 origin;
    mat3 axes;
    vec3 colour;
    float depthAlpha;
} vertexOut;

void main()
{
    vertexOut.origin = vAtomOrigin;
    vertexOut.axes = vOrthoAxes;
    vertexOut.colour = vAtomColor.rgb;
    vertexOut.depthAlpha = vDepthAlpha;
    gl_Position = vec4(vPosition, 1.0);
}
