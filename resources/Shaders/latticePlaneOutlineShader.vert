// Lattice-plane outlines: the polygon's vertices, placed like its fill.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec4 vColor;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform vec4 structureCentre;

out vec4 outlineVertexColour;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    gl_Position = projectionMatrix * vec4(oriented.xyz - structureCentre.xyz, 1.0);
    outlineVertexColour = vColor;
}
