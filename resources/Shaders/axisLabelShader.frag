// The letters are white on clear in the texture: their coverage becomes the
// alpha of "textInnerColor".
uniform sampler2D labelTexture;
uniform vec4 textInnerColor;

in vec2 letterCoordinates;

out vec4 fragmentColor;

void main()
{
    float coverage = texture(labelTexture, letterCoordinates).a;
    if (coverage < 0.02)
        discard;
    fragmentColor = vec4(textInnerColor.rgb, textInnerColor.a * coverage);
}
