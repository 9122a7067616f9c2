// The composite with the peel layers in one array texture (layer i = peel
// layer i): background, opaque image, then the layers far to near, each
// "over" what lies behind it. Inputs hold straight colour; empty is alpha 0.
#include "_composite.glsl"

uniform sampler2D opaqueImage;
uniform sampler2DArray samples;
uniform int layers;

out vec4 fragColor;

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 picture = over(texelFetch(opaqueImage, texel, 0), backgroundBehind(texel));
    for (int layer = min(layers, 9) - 1; layer >= 0; --layer)
        picture = over(texelFetch(samples, ivec3(texel, layer), 0), picture);
    fragColor = straightColour(picture);
}
