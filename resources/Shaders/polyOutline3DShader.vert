// Polyhedron edges as shaded tubes: hands each edge end, in view coordinates,
// to the tessellation stages, which draw it as a round-looking band.
layout(location = 0) in vec3 vPosition;
in vec3 color;
in float selected;

uniform mat4 orientationMatrix;
uniform vec4 structureCentre;

out vec4 outlineVertexColour;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    gl_Position = vec4(oriented.xyz - structureCentre.xyz, 1.0);
    outlineVertexColour = vec4(selected > 0.5 ? vec3(1.0, 1.0, 0.0) : color, 1.0);
}
