// The composite of a frame that drew nothing over its background: the
// opaque-image composite with the opaque texel clear, where "over" leaves
// the premultiplied background as it is, so the picture is the same to the bit.
uniform sampler2D backgroundImage;
uniform int transparentBackground;

out vec4 fragColor;

void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 background = transparentBackground != 0 ? vec4(0.0) : texelFetch(backgroundImage, texel, 0);
    vec4 picture = vec4(background.rgb * background.a, background.a);
    fragColor = picture.a > 0.0 ? vec4(picture.rgb / picture.a, picture.a) : vec4(0.0);
}
