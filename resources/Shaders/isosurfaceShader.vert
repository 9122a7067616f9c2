// Isosurface vertices at their fractional positions, placed with the
// structure's orientation; normals follow the inverse transpose of it, so
// they stay perpendicular to the surface in a skewed cell.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in float vValue;
layout(location = 3) in int vFlag;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform vec4 structureCentre;

out SurfaceVertex {
    vec3 viewPosition;
    vec3 viewNormal;
    float value;
    flat int flag;
    float orientedZ;
} vertexOut;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    vec3 view = oriented.xyz - structureCentre.xyz;
    gl_Position = projectionMatrix * vec4(view, 1.0);
    mat3 shape = mat3(orientationMatrix);
    vertexOut.viewPosition = view;
    vertexOut.viewNormal = abs(determinant(shape)) > 1.0e-12 ? transpose(inverse(shape)) * vNormal : vNormal;
    vertexOut.value = vValue;
    vertexOut.flag = vFlag;
    vertexOut.orientedZ = oriented.z;
}
