// Polyhedron edges as plain lines, for the path without tessellation: placed
// like the faces, in the polyhedron's colour (yellow when selected).
layout(location = 0) in vec3 vPosition;
in vec3 color;
in float selected;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform vec4 structureCentre;

out vec4 outlineColour;
out float outlineShade;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    gl_Position = projectionMatrix * vec4(oriented.xyz - structureCentre.xyz, 1.0);
    outlineColour = vec4(selected > 0.5 ? vec3(1.0, 1.0, 0.0) : color, 1.0);
    outlineShade = 1.0;
}
