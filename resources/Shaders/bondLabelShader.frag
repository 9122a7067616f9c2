// A bond distance label's texel: the atlas holds the glyphs filled black and
// outlined white (premultiplied), so the texel's brightness over its coverage
// chooses between "textColor" and "textOutlineColor". Labels are drawn in the
// peeled transparent layers only.
uniform sampler2D labelTexture;
uniform vec4 textColor;
uniform vec4 textOutlineColor;
uniform int isTransparent;
uniform sampler2D depthMinima;

in LabelFragment {
    vec2 texCoords;
    float alpha;
} labelIn;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

// A peeled layer keeps only what lies behind the layers before it.
bool peeledAway()
{
    return isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
}

void main()
{
    vec4 texel = texture(labelTexture, labelIn.texCoords);
    float alpha = texel.a * labelIn.alpha;
    if (alpha < 0.05 || peeledAway())
        discard;
    float brightness = clamp(texel.r / max(texel.a, 1.0e-3), 0.0, 1.0);
    vec4 colour = mix(textColor, textOutlineColor, brightness);
    fragmentColour = vec4(colour.rgb, colour.a * alpha);
    layerMask = vec4(0.0);
}
