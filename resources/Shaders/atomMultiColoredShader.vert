// Pie-chart atoms on the 4.1 path: placed by transform feedback like every
// sphere impostor of this path; the colours come from the eight slice
// buffers at fixed locations, the record's own colour is not read.
in vec3 vPosition; // the point prefab's vertex, (0, 0, 0)
in float vAtomRadius;
in int vSphereStyle;
in int vSelected;
in float vDepthAlpha;
in vec3 vAtomOrigin;
// Slice i: element colour and the cumulative occupancy at which it ends.
layout(location = 8) in vec4 slices[8];

uniform float atomScale;
uniform float minimumRadius;
uniform int ellipsoidSpheres;
uniform float ellipsoidSphereRadius;

out PieVertex {
    vec3 centre;
    float radius;
    vec4 colour;
    flat int style;
    flat int selected;
    flat vec4 slices[8];
} vertexOut;

void main()
{
    vertexOut.centre = vAtomOrigin + vPosition;
    float radius = ellipsoidSpheres != 0 ? ellipsoidSphereRadius : vAtomRadius * atomScale;
    vertexOut.radius = max(radius, minimumRadius);
    vertexOut.colour = vec4(1.0, 1.0, 1.0, clamp(vDepthAlpha, 0.0, 1.0));
    vertexOut.style = vSphereStyle;
    vertexOut.selected = vSelected;
    for (int i = 0; i < 8; ++i)
        vertexOut.slices[i] = slices[i];
    gl_Position = vec4(vertexOut.centre, 1.0);
}
