// Thermal ellipsoids in flat colour, both paths: "Plain White" and "Plain
// Black" ignore the atom's colour; the faces of a cut-out octant are drawn
// darker so the opening reads as a cut. Translucent styles keep their alpha.
#include "_ellipsoidSurface.glsl"

const int kPlainWhiteStyle = 1;
const int kPlainBlackStyle = 2;
const float kCutFaceShade = 0.6;

void main()
{
    if (peeledAway(gl_FragCoord.z))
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
