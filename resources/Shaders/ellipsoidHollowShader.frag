// Hollow thermal ellipsoids, both paths: an empty shell. Its outer wall takes
// the background behind it, so the ellipsoid hides what lies behind it but
// shows no fill; where an octant is open, the inner wall shows in the atom's
// colour, shaded. A shell has no cut faces.
in EllipsoidSurface {
    vec3 viewPosition;
    vec3 viewNormal;
    vec3 unitPosition;
    vec4 colour;
    flat mat3 normalMatrix;
    flat ivec2 styles;
    flat int cutoutFace;
} surfaceIn;

uniform int isTransparent;
uniform sampler2D depthMinima;
uniform sampler2D backgroundTexture;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const float kInnerWallShade = 0.7;

// A peeled layer keeps only what lies behind the layers before it.
bool peeledAway()
{
    return isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
}

void main()
{
    if (surfaceIn.cutoutFace != 0 || peeledAway())
        discard;
    bool innerWall = surfaceIn.viewNormal.z < 0.0;
    vec3 base = innerWall ? surfaceIn.colour.rgb * kInnerWallShade
                          : texelFetch(backgroundTexture, ivec2(gl_FragCoord.xy), 0).rgb;
    fragmentColour = vec4(base, surfaceIn.colour.a);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
