// The background behind a fragment, and depth fading towards it: a faded
// line or band leans towards what lies behind it rather than turning
// translucent, so it stays solid in the opaque pass.
uniform int isDepthFading;
uniform sampler2D backgroundTexture;

// A background of one colour is held in a single texel.
vec3 backgroundBehind()
{
    ivec2 texel = min(ivec2(gl_FragCoord.xy), textureSize(backgroundTexture, 0) - 1);
    return texelFetch(backgroundTexture, texel, 0).rgb;
}

// `colour` at `fade` (1 near, 0 far) of the way from the background, when
// the scene fades with depth.
vec3 fadedTowardsBackground(vec3 colour, float fade)
{
    if (isDepthFading != 0)
        return mix(backgroundBehind(), colour, fade);
    return colour;
}
