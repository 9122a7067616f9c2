// One arrow of the axes triad: the arrow model (along +z) is turned onto its
// axis and scaled by "rotationMatrix", moved to the triad's origin by
// "translationMatrix" and projected.
in vec3 vPosition;

uniform mat4 projectionMatrix;
uniform mat4 translationMatrix;
uniform mat4 rotationMatrix;

out vec3 placedPosition;

void main()
{
    vec4 placed = translationMatrix * (rotationMatrix * vec4(vPosition, 1.0));
    placedPosition = placed.xyz;
    gl_Position = projectionMatrix * placed;
}
