// One axis letter: anchor k (1, 2, 3 along x, y, z) is turned by the
// structure's orientation and placed "originOffset" points (times "scale")
// beyond the triad's origin, which stands at the arrows' translation
// ("structureCentre" carries it with x and y negated).
layout(location = 0) in vec3 vPosition;
in vec4 texCoords;

uniform mat4 orientationMatrix;
uniform mat4 projectionMatrix;
uniform vec4 structureCentre;
uniform float originOffset;
uniform float scale;

out vec4 letterRectangle;

void main()
{
    vec3 direction = (orientationMatrix * vec4(vPosition, 0.0)).xyz;
    float directionLength = length(direction);
    direction = directionLength > 0.0 ? direction / directionLength : vec3(0.0);
    vec3 origin = vec3(-structureCentre.x, -structureCentre.y, structureCentre.z);
    gl_Position = projectionMatrix * vec4(origin + direction * originOffset * scale, 1.0);
    letterRectangle = texCoords;
}
