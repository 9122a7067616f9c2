// Grid lines in the grey the background calls for, at the line set's alpha.
uniform vec4 gridColor;

layout(location = 0) out vec4 fragmentColour;

void main()
{
    fragmentColour = gridColor;
}
