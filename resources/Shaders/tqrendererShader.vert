// Render commands: positions (x, y, z, 1) and, for lit surfaces, normals
// (nx, ny, nz, 1) in the structure's oriented frame.
layout(location = 0) in vec4 vPosition;
layout(location = 1) in vec4 vNormal;

uniform mat4 projectionMatrix;

out vec3 surfaceNormal;

void main()
{
    surfaceNormal = vNormal.xyz;
    gl_Position = projectionMatrix * vec4(vPosition.xyz, 1.0);
}
