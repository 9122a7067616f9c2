// The labels O, A, B, C at the corners of the block's first cell: the
// anchors (0,0,0), (1,0,0), (0,1,0), (0,0,1) shifted by "cellMin", placed
// with the crystal's orientation.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec4 texCoords;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform vec4 structureCentre;
uniform ivec3 cellMin;

out vec4 labelRectangle;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition + vec3(cellMin), 1.0);
    gl_Position = projectionMatrix * vec4(oriented.xyz - structureCentre.xyz, 1.0);
    labelRectangle = texCoords;
}
