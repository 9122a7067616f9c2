// The composite of a frame that drew nothing over its background: the
// opaque-image composite with the opaque texel clear, where "over" leaves
// the premultiplied background as it is, so the picture is the same to the bit.
uniform sampler2D backgroundImage;
uniform int transparentBackground;

out vec4 fragColor;

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    // A background of one colour is held in a single texel.
    ivec2 backgroundTexel = min(texel, textureSize(backgroundImage, 0) - 1);
    vec4 background = transparentBackground != 0 ? vec4(0.0) : texelFetch(backgroundImage, backgroundTexel, 0);
    vec4 picture = vec4(background.rgb * background.a, background.a);
    fragColor = picture.a > 0.0 ? vec4(picture.rgb / picture.a, picture.a) : vec4(0.0);
}
