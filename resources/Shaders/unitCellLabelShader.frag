// Label text: the picture's dark glyphs take "textInnerColor", its light halo
// "textOuterColor", its alpha the coverage.
in vec2 labelCoordinates;

uniform sampler2D labelTexture;
uniform vec4 textInnerColor;
uniform vec4 textOuterColor;
uniform sampler2D depthMinima;
uniform int isTransparent;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

void main()
{
    if (isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r)
        discard;
    vec4 texel = texture(labelTexture, labelCoordinates);
    if (texel.a < 0.02)
        discard;
    float ink = 1.0 - dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    fragmentColour = vec4(mix(textOuterColor.rgb, textInnerColor.rgb, clamp(ink, 0.0, 1.0)), texel.a);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
