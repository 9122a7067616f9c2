// Edges: the edge colour, darkened towards the sides of a tube (plain lines
// have a shade of 1 throughout).
in vec4 outlineColour;
in float outlineShade;

layout(location = 0) out vec4 fragmentColour;

// The darkest a tube's side gets.
const float kSideShade = 0.35;

void main()
{
    fragmentColour = vec4(outlineColour.rgb * mix(kSideShade, 1.0, outlineShade), outlineColour.a);
}
