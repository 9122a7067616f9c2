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

vec4 layerTexel(int layer, ivec2 texel)
{
    // A sampler array is indexed by constants only in GLSL 3.30.
    switch (layer) {
    case 0: return texelFetch(samples[0], texel, 0);
    case 1: return texelFetch(samples[1], texel, 0);
    case 2: return texelFetch(samples[2], texel, 0);
    case 3: return texelFetch(samples[3], texel, 0);
    case 4: return texelFetch(samples[4], texel, 0);
    case 5: return texelFetch(samples[5], texel, 0);
    case 6: return texelFetch(samples[6], texel, 0);
    case 7: return texelFetch(samples[7], texel, 0);
    default: return texelFetch(samples[8], texel, 0);
    }
}

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 background = transparentBackground != 0 ? vec4(0.0) : texelFetch(backgroundImage, texel, 0);
    vec4 picture = over(texelFetch(opaqueImage, texel, 0), vec4(background.rgb * background.a, background.a));
    for (int layer = min(layers, 9) - 1; layer >= 0; --layer)
        picture = over(layerTexel(layer, texel), picture);
    fragColor = picture.a > 0.0 ? vec4(picture.rgb / picture.a, picture.a) : vec4(0.0);
}
