// The composite of a frame that drew nothing over its background: the
// opaque-image composite with the opaque texel clear, where "over" leaves
// the premultiplied background as it is, so the picture is the same to the bit.
#include "_composite.glsl"


out vec4 fragColor;

void main()
{
    fragColor = straightColour(backgroundBehind(ivec2(gl_FragCoord.xy)));
}
