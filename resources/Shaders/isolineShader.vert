// Iso-lines: the isosurface's vertices placed like the surface's; the
// geometry stage cuts each triangle with the lattice plane.
layout(location = 0) in vec3 vPosition;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform vec4 structureCentre;

out IsolineVertex {
    vec3 viewPosition;
    float orientedZ;
} vertexOut;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    vec3 view = oriented.xyz - structureCentre.xyz;
    gl_Position = projectionMatrix * vec4(view, 1.0);
    vertexOut.viewPosition = view;
    vertexOut.orientedZ = oriented.z;
}
