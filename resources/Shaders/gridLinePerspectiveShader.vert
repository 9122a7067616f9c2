// The perspective grid's lines: built in device coordinates like the flat
// grid's, box walls included, so they are passed on as they are.
layout(location = 0) in vec2 vPosition;

void main()
{
    gl_Position = vec4(vPosition, 0.0, 1.0);
}
