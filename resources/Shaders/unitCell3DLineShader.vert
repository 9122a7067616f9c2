// Unit-cell edges as shaded tubes on the path with tessellation: hands each
// edge end, in view coordinates and the frame's line colour, to the
// tessellation stages of the polyhedron edges.
layout(location = 0) in vec3 vPosition;

uniform mat4 orientationMatrix;
uniform vec4 structureCentre;
uniform vec4 unitCellColor;

out vec4 outlineVertexColour;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    gl_Position = vec4(oriented.xyz - structureCentre.xyz, 1.0);
    outlineVertexColour = vec4(unitCellColor.rgb, 1.0);
}
