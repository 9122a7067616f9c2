// Puts the frame together: the background (unless it is transparent), the
// opaque image over it, then the peel layers from the farthest (layers - 1) to
// the nearest (0), each "over" what lies behind it. Every input holds straight
// (not premultiplied) colour; an empty texel has alpha 0.
uniform sampler2D opaqueImage;
uniform sampler2D backgroundImage;
uniform sampler2D samples[9];
uniform int layers;
uniform int transparentBackground;

out vec4 fragColor;

// Premultiplied accumulation of one straight-alpha colour over what is behind.
vec4 over(vec4 front, vec4 behind)
{
    return vec4(front.rgb * front.a, front.a) + behind * (1.0 - front.a);
}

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
    // A background of one colour is held in a single texel.
    ivec2 backgroundTexel = min(texel, textureSize(backgroundImage, 0) - 1);
    vec4 background = transparentBackground != 0 ? vec4(0.0) : texelFetch(backgroundImage, backgroundTexel, 0);
    vec4 picture = over(texelFetch(opaqueImage, texel, 0), vec4(background.rgb * background.a, background.a));
    picture = overLayers(picture, texel);
    fragColor = picture.a > 0.0 ? vec4(picture.rgb / picture.a, picture.a) : vec4(0.0);
}
