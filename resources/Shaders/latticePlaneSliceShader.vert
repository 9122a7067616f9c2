// Lattice-plane polygons coloured by the volumes they cut: the fractional
// position goes on to the fragment stage as a coordinate of the displayed box.
layout(location = 0) in vec3 vPosition;
// Locations 1 (colour) and 2 (normal) are bound by the plane draw but not read here.

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform vec4 structureCentre;
uniform vec3 texCoordMin;
uniform vec3 texCoordScale;

out vec3 boxCoordinates;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    gl_Position = projectionMatrix * vec4(oriented.xyz - structureCentre.xyz, 1.0);
    boxCoordinates = (vPosition - texCoordMin) * texCoordScale;
}
