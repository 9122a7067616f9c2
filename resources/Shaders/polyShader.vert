// Polyhedron faces: places the fractional positions with the structure's
// orientation (which holds the cell's shape) and turns the Cartesian face
// normals with its pure rotation. Shared by the shaded, translucent, plain and
// striped face programs, and by the style preview's tetrahedron.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 vNormal;
in vec3 color;
in float selected;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform mat4 rotationMatrix;
uniform vec4 structureCentre;

out PolyVertex {
    vec3 viewPosition;
    vec3 viewNormal;
    vec3 colour;
    float selected;
    float orientedZ;
} vertexOut;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    vec4 view = vec4(oriented.xyz - structureCentre.xyz, 1.0);
    gl_Position = projectionMatrix * view;
    vertexOut.viewPosition = view.xyz;
    vertexOut.viewNormal = (rotationMatrix * vec4(vNormal, 0.0)).xyz;
    vertexOut.colour = color;
    vertexOut.selected = selected;
    // Depth fading measures depth before the centre is taken off.
    vertexOut.orientedZ = oriented.z;
}
