// Unit-cell edges as plain lines on the path without tessellation, in the
// frame's line colour; the polyhedron edges' fragment stage shades them flat.
layout(location = 0) in vec3 vPosition;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform vec4 structureCentre;
uniform vec4 unitCellColor;

out vec4 outlineColour;
out float outlineShade;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    gl_Position = projectionMatrix * vec4(oriented.xyz - structureCentre.xyz, 1.0);
    outlineColour = vec4(unitCellColor.rgb, 1.0);
    outlineShade = 1.0;
}
