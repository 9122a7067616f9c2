// Thermal ellipsoids in flat colour, both paths: "Plain White" and "Plain
// Black" ignore the atom's colour; the faces of a cut-out octant are drawn
// darker so the opening reads as a cut. Translucent styles keep their alpha.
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

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const int kPlainWhiteStyle = 1;
const int kPlainBlackStyle = 2;
const float kCutFaceShade = 0.6;

// A peeled layer keeps only what lies behind the layers before it.
bool peeledAway()
{
    return isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
}

void main()
{
    if (peeledAway())
        discard;
    vec3 base = surfaceIn.colour.rgb;
    if (surfaceIn.styles.y == kPlainWhiteStyle)
        base = vec3(1.0);
    else if (surfaceIn.styles.y == kPlainBlackStyle)
        base = vec3(0.0);
    if (surfaceIn.cutoutFace != 0)
        base *= kCutFaceShade;
    fragmentColour = vec4(base, surfaceIn.colour.a);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
