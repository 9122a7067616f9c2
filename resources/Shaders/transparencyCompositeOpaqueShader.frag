// The composite of a frame that peeled no layer: the opaque image "over" the
// background (unless it is transparent), with the arithmetic of the layered
// composite, so the picture is the same to the bit without fetching layers.
uniform sampler2D opaqueImage;
uniform sampler2D backgroundImage;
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
    fragColor = picture.a > 0.0 ? vec4(picture.rgb / picture.a, picture.a) : vec4(0.0);
}
