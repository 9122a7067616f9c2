// Volume point clouds: one point per shown voxel at its fractional position,
// placed with the structure's orientation (which holds the cell's shape).
layout(location = 0) in vec3 vPosition;
layout(location = 1) in float vIntensity;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform vec4 structureCentre;

out CloudVertex {
    vec3 viewPosition;
    float intensity;
    float orientedZ;
} vertexOut;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    vec3 view = oriented.xyz - structureCentre.xyz;
    gl_Position = projectionMatrix * vec4(view, 1.0);
    vertexOut.viewPosition = view;
    vertexOut.intensity = vIntensity;
    // Depth fading measures depth before the centre is taken off.
    vertexOut.orientedZ = oriented.z;
}
