// The composite of a frame that peeled no layer: the opaque image "over" the
// background (unless it is transparent), with the arithmetic of the layered
// composite, so the picture is the same to the bit without fetching layers.
#include "_composite.glsl"

uniform sampler2D opaqueImage;

out vec4 fragColor;

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 picture = over(texelFetch(opaqueImage, texel, 0), backgroundBehind(texel));
    fragColor = straightColour(picture);
}
