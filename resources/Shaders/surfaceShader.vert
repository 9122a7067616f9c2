// Surface meshes: positions in the structure's stored coordinates, placed
// with its orientation; normals turned with its pure rotation.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec3 vColor;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform mat4 rotationMatrix;
uniform vec4 structureCentre;

out SurfaceVertex {
    vec3 viewNormal;
    vec3 colour;
} vertexOut;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    gl_Position = projectionMatrix * vec4(oriented.xyz - structureCentre.xyz, 1.0);
    vertexOut.viewNormal = (rotationMatrix * vec4(vNormal, 0.0)).xyz;
    vertexOut.colour = vColor;
}
