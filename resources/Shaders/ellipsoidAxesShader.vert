// Principal axes of ellipsoids, 4.1 path: the six segments from the centre
// to the axis ends, on the record's view-space axes.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 vAtomOrigin;
layout(location = 2) in vec4 vAtomColor;
layout(location = 6) in mat3 vOrthoAxes;
layout(location = 14) in float vDepthAlpha;

uniform mat4 projectionMatrix;
uniform int isDepthFading;

out AxisVertex {
    vec3 colour;
    float fade;
} vertexOut;

void main()
{
    gl_Position = projectionMatrix * vec4(vAtomOrigin + vOrthoAxes * vPosition, 1.0);
    vertexOut.colour = vAtomColor.rgb;
    vertexOut.fade = isDepthFading != 0 ? vDepthAlpha : 1.0;
}
