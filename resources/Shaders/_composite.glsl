// What every composite shares: the background behind a texel and the "over"
// of straight-alpha colours, accumulated premultiplied.
uniform sampler2D backgroundImage;
uniform int transparentBackground;

// Premultiplied accumulation of one straight-alpha colour over what is behind.
vec4 over(vec4 front, vec4 behind)
{
    return vec4(front.rgb * front.a, front.a) + behind * (1.0 - front.a);
}

// The background at a texel, premultiplied; nothing for a transparent one. A
// background of one colour is held in a single texel.
vec4 backgroundBehind(ivec2 texel)
{
    ivec2 backgroundTexel = min(texel, textureSize(backgroundImage, 0) - 1);
    vec4 background = transparentBackground != 0 ? vec4(0.0) : texelFetch(backgroundImage, backgroundTexel, 0);
    return vec4(background.rgb * background.a, background.a);
}

// The accumulated picture back in straight colour; alpha 0 stays empty.
vec4 straightColour(vec4 picture)
{
    return picture.a > 0.0 ? vec4(picture.rgb / picture.a, picture.a) : vec4(0.0);
}
