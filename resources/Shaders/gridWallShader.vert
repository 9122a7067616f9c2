// The perspective grid's walls: device-coordinate corners with their shades.
layout(location = 0) in vec2 vPosition;
layout(location = 1) in vec4 vColor;

out vec4 wallColour;

void main()
{
    gl_Position = vec4(vPosition, 0.0, 1.0);
    wallColour = vColor;
}
