// The fragment stage the solid bond styles share. The colour of a point is
// the band it lies in along the bond (one band: the first colour; two: each
// atom's half; more: alternating stripes), shaded by the style's file, which
// includes this and defines shaded. Peeled layers keep only what lies behind
// the layers before them. The ray-cast form (TQ_BOND_RAY_CAST) finds the
// surface itself.
in BondFragment {
    vec3 normal;
    float along;
    float alpha;
    flat vec4 colourOne;
    flat vec4 colourTwo;
    flat int bands;
    flat int selected;
} bondIn;

uniform vec4 bondMaterial; // ambient, diffuse, specular, focus
#include "_lights.glsl"

#include "_peeling.glsl"

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const vec3 kSelectionTint = vec3(1.0, 1.0, 0.0);

// Defined by the style's file: the colour of the surface at a normal (of any
// length).
vec3 shaded(vec3 base, vec3 surfaceNormal);

vec3 bandColour(float along)
{
    if (bondIn.bands <= 1)
        return bondIn.colourOne.rgb;
    int band = int(floor(clamp(along, 0.0, 0.99999) * float(bondIn.bands)));
    return (band % 2) == 0 ? bondIn.colourOne.rgb : bondIn.colourTwo.rgb;
}

#ifdef TQ_BOND_RAY_CAST
#include "_bondRayCast.glsl"
#endif

void main()
{
    vec3 normal = bondIn.normal;
    float along = bondIn.along;
    float alpha = bondIn.alpha;
    float depth = gl_FragCoord.z;
#ifdef TQ_BOND_RAY_CAST
    if (!bondRayCastSurface(normal, along, alpha, depth))
        discard;
    gl_FragDepth = depth;
#endif
    if (peeledAway(depth))
        discard;
    if (alpha <= 0.0)
        discard;
    // A peeled layer sees through the cylinder's front: its inside must not
    // count as another layer.
    if (isTransparent != 0 && normalize(normal).z < 0.0)
        discard;
    vec3 colour = shaded(bandColour(along), normal);
    if (bondIn.selected != 0)
        colour = mix(colour, kSelectionTint, 0.4);
    fragmentColour = vec4(colour, alpha);
    layerMask = vec4(0.0);
}
