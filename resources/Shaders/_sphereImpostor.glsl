// The fragment stage every sphere style shares: the impostor's ray (where
// the view ray meets the sphere's front, and its depth), peeling, the lit
// shading and the helpers the styles draw with. A style's file includes this
// and defines styleColour: the colour of a point on the sphere, alpha 0 to
// leave it out. Pie-chart styles define TQ_PIE_SLICES first: their points
// carry the occupants' slices.
//
// Forms, by the defines of the program: the peeled layers' (none), the
// opaque call's (TQ_OPAQUE_CALL: no peel look-up), the depth-only step of
// drawing depth first (TQ_DEPTH_ONLY) and its shading step
// (TQ_SHADE_OVER_DEPTH, see TQSphereDepthFirst).
#ifdef TQ_PIE_SLICES
in PieFragment {
#else
in AtomFragment {
#endif
    vec2 quad;
    flat vec3 centre;
    flat float radius;
    flat vec4 colour;
    flat int style;
    flat int selected;
    flat vec4 depthRowZ;
    flat vec4 depthRowW;
    flat float outlineWidth;
#ifdef TQ_PIE_SLICES
    flat vec4 slices[8];
#endif
} fragmentIn;

uniform vec4 atomMaterial; // ambient, diffuse, specular, focus
#include "_lights.glsl"
uniform vec3 lightDirections[4]; // unit vectors towards the lights
uniform vec3 lightHalfways[4]; // halfway between each light and the viewer

#include "_peeling.glsl"

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const vec3 kSelectionTint = vec3(1.0, 1.0, 0.0);
const vec3 kInk = vec3(0.0);
const vec3 kPaper = vec3(1.0);

// Defined by the style's file.
vec4 styleColour(vec3 normal);

// Where the view ray through this fragment meets the sphere's front: the
// unit normal there, or a zero vector outside the silhouette.
vec3 sphereNormal()
{
    float rr = dot(fragmentIn.quad, fragmentIn.quad);
    if (rr > 1.0)
        return vec3(0.0);
    return vec3(fragmentIn.quad, sqrt(1.0 - rr));
}

float distanceFromCentre()
{
    return length(fragmentIn.quad);
}

// Window depth of a point on the sphere, through the projection's z and w rows.
float depthOfNormal(vec3 normal)
{
    vec4 point = vec4(fragmentIn.centre + normal * fragmentIn.radius, 1.0);
    float w = dot(fragmentIn.depthRowW, point);
    return clamp(0.5 * dot(fragmentIn.depthRowZ, point) / w + 0.5, 0.0, 1.0);
}

vec3 litColour(vec3 base, vec3 normal)
{
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    int lights = lightsUpToLastOn();
    for (int i = 0; i < lights; ++i) {
        if (lightEnabled[i] == 0)
            continue;
        vec3 towardsLight = lightDirections[i];
        vec3 halfway = lightHalfways[i];
        addLight(i, towardsLight, halfway, base, normal, atomMaterial, diffuse, specular);
    }
    return clamp(base * (atomMaterial.x * ambientIntensity) + diffuse + specular, 0.0, 1.0);
}

// The ring of the silhouette, as wide as the outline width.
bool onOutline(float widths)
{
    return distanceFromCentre() > 1.0 - fragmentIn.outlineWidth * widths;
}

// The band round the sphere's equator, whose pole leans towards the viewer.
bool onEquator(vec3 normal)
{
    const vec3 pole = vec3(0.0, 0.94, 0.342);
    return abs(dot(normal, pole)) < fragmentIn.outlineWidth;
}

// Angle round the view axis as a fraction of a turn, 0 at the top, clockwise.
float turnFraction()
{
    float angle = atan(fragmentIn.quad.x, fragmentIn.quad.y);
    return fract(angle / 6.28318530718 + 1.0);
}

#ifdef TQ_PIE_SLICES
// The colour of the slice this fragment falls in: slices run clockwise from
// the top, each ending at its cumulative occupancy; what no occupant fills
// (a vacancy) stays white.
vec3 sliceColour()
{
    float at = turnFraction();
    for (int s = 0; s < 8; ++s) {
        vec4 slice = fragmentIn.slices[s];
        if (slice.w > 0.0 && at < slice.w)
            return slice.rgb;
    }
    return kPaper;
}
#endif

#ifdef TQ_SHADE_OVER_DEPTH
// The depth the spheres' depth-only draw left.
uniform sampler2D drawnDepth;

// No discard: the rasteriser then tests the depth before running this stage
// and skips what lies behind. A fragment that is not its sphere's front at
// exactly the depth drawn writes alpha 0, which the blend turns into no
// change; one that is writes what the style's own main would.
void main()
{
    vec3 normal = sphereNormal();
    float depth = depthOfNormal(normal);
    vec4 colour = styleColour(normal);
    bool shown = normal.z > 0.0 && depth == texelFetch(drawnDepth, ivec2(gl_FragCoord.xy), 0).r && colour.a > 0.0;
    if (fragmentIn.selected != 0)
        colour.rgb = mix(colour.rgb, kSelectionTint, 0.4);
    fragmentColour = vec4(colour.rgb, shown ? colour.a : 0.0);
    layerMask = vec4(0.0, 0.0, 0.0, shown ? 1.0 : 0.0);
}
#else
void main()
{
    vec3 normal = sphereNormal();
    if (normal.z <= 0.0)
        discard;
    float depth = depthOfNormal(normal);
    if (peeledAway(depth))
        discard;
    vec4 colour = styleColour(normal);
    if (colour.a <= 0.0)
        discard;
    if (fragmentIn.selected != 0)
        colour.rgb = mix(colour.rgb, kSelectionTint, 0.4);
    gl_FragDepth = depth;
#ifndef TQ_DEPTH_ONLY
    fragmentColour = colour;
    layerMask = vec4(0.0);
#endif
}
#endif
