// The composite with the peel layers in one array texture (layer i = peel
// layer i): background, opaque image, then the layers far to near, each
// "over" what lies behind it. Inputs hold straight colour; empty is alpha 0.
uniform sampler2D opaqueImage;
uniform sampler2D backgroundImage;
uniform sampler2DArray samples;
uniform int layers;
uniform int transparentBackground;

out vec4 fragColor;

vec4 over(vec4 front, vec4 behind)
{
    return vec4(front.rgb * front.a, front.a) + behind * (1.0 - front.a);
}

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    // A background of one colour is held in a single texel.
    ivec2 backgroundTexel = min(texel, textureSize(backgroundImage, 0) - 1);
    vec4 background = transparentBackground != 0 ? vec4(0.0) : texelFetch(backgroundImage, backgroundTexel, 0);
    vec4 picture = over(texelFetch(opaqueImage, texel, 0), vec4(background.rgb * background.a, background.a));
    for (int layer = min(layers, 9) - 1; layer >= 0; --layer)
        picture = over(texelFetch(samples, ivec3(texel, layer), 0), picture);
    fragColor = picture.a > 0.0 ? vec4(picture.rgb / picture.a, picture.a) : vec4(0.0);
}
