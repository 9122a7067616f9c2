// Reduces a picture drawn at twice the window size to the window. A window
// pixel's centre falls on the corner shared by the four source texels it
// covers, so one linearly filtered read is their mean.
uniform sampler2D tex;
uniform ivec2 textureSize;

in vec2 texCoord;
out vec4 fragColor;

void main()
{
    // Snap to the shared corner of whole texels, so a rounding error in the
    // interpolated coordinate cannot weigh the four unevenly.
    vec2 corner = floor(texCoord * vec2(textureSize) + 0.5) / vec2(textureSize);
    fragColor = texture(tex, corner);
}
