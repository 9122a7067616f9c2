// Outline of a plain bond in a style preview: the unit cylinder's side lines
// and rings, scaled to the bond's radius and half length and placed by the
// preview's transform.
layout(location = 0) in vec3 position;

uniform mat4 projectionMatrix;
uniform mat4 transformMatrix;
uniform float bondRadius;
uniform float bondLength;

void main()
{
    vec4 scaled = vec4(position.x * bondRadius, position.y * bondLength, position.z * bondRadius, 1.0);
    gl_Position = projectionMatrix * transformMatrix * scaled;
}
