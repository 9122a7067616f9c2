// Outlines are drawn in black over the preview's bond.
out vec4 fragmentColor;

void main()
{
    fragmentColor = vec4(0.0, 0.0, 0.0, 1.0);
}
