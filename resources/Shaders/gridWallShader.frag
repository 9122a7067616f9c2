in vec4 wallColour;

layout(location = 0) out vec4 fragmentColour;

void main()
{
    fragmentColour = wallColour;
}
