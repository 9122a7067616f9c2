// Draws a part of a texture over the whole target (the style previews scale
// their drawn corner of a larger set up to the picture).
uniform sampler2D tex;
uniform int textureSize;

in vec2 texCoord;
out vec4 fragColor;

void main()
{
    // Clamp to the centre of the last texel so the part's edge does not blend
    // with what lies beyond it.
    float lastTexel = 1.0 - 0.5 / float(textureSize);
    fragColor = texture(tex, min(texCoord, vec2(lastTexel)));
}
