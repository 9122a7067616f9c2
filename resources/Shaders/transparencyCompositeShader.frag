// Puts the frame together: the background (unless it is transparent), the
// opaque image over it, then the peel layers from the farthest (layers - 1) to
// the nearest (0), each "over" what lies behind it. Every input holds straight
// (not premultiplied) colour; an empty texel has alpha 0.
#include "_composite.glsl"

uniform sampler2D opaqueImage;
uniform sampler2D samples[9];
uniform int layers;

out vec4 fragColor;

// Each layer "over" what lies behind it. A sampler array is indexed by
// constants only in GLSL 3.30, and a switch on a loop index makes the software
// rasteriser fetch every case, so the layers are written out one by one. The
// software rasteriser still fetches a layer whose count test fails; a frame
// that peeled none takes the program without layers instead.
vec4 overLayers(vec4 picture, ivec2 texel)
{
    if (layers > 8) picture = over(texelFetch(samples[8], texel, 0), picture);
    if (layers > 7) picture = over(texelFetch(samples[7], texel, 0), picture);
    if (layers > 6) picture = over(texelFetch(samples[6], texel, 0), picture);
    if (layers > 5) picture = over(texelFetch(samples[5], texel, 0), picture);
    if (layers > 4) picture = over(texelFetch(samples[4], texel, 0), picture);
    if (layers > 3) picture = over(texelFetch(samples[3], texel, 0), picture);
    if (layers > 2) picture = over(texelFetch(samples[2], texel, 0), picture);
    if (layers > 1) picture = over(texelFetch(samples[1], texel, 0), picture);
    if (layers > 0) picture = over(texelFetch(samples[0], texel, 0), picture);
    return picture;
}

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 picture = over(texelFetch(opaqueImage, texel, 0), backgroundBehind(texel));
    picture = overLayers(picture, texel);
    fragColor = straightColour(picture);
}
