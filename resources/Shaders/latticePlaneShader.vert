// Lattice-plane polygons: positions in cell fractions, placed with the
// crystal's orientation; the polygon's normal, a normal of the fractional
// frame, is carried over with the inverse transpose of the orientation.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec4 vColor;
layout(location = 2) in vec3 vNormal;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform vec4 structureCentre;

out PlaneVertex {
    vec3 viewNormal;
    vec4 colour;
} vertexOut;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    gl_Position = projectionMatrix * vec4(oriented.xyz - structureCentre.xyz, 1.0);
    mat3 orientation = mat3(orientationMatrix);
    float orientationVolume = abs(determinant(orientation));
    vertexOut.viewNormal = orientationVolume > 1.0e-12 ? transpose(inverse(orientation)) * vNormal : vec3(0.0, 0.0, 1.0);
    vertexOut.colour = vColor;
}
