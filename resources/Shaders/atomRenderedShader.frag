// Sphere style: Lit sphere.
in AtomFragment {
    vec2 quad;
    flat vec3 centre;
    flat float radius;
    flat vec4 colour;
    flat int style;
    flat int selected;
    flat vec4 depthRowZ;
    flat vec4 depthRowW;
    flat float outlineWidth;
} fragmentIn;

uniform vec4 atomMaterial; // ambient, diffuse, specular, focus
uniform float ambientIntensity;
uniform int lightEnabled[4];
uniform vec4 lightPositions[4]; // direction towards the light, intensity
uniform vec3 lightDirections[4]; // unit vectors towards the lights
uniform vec3 lightHalfways[4]; // halfway between each light and the viewer
#ifndef TQ_OPAQUE_CALL
uniform int isTransparent;
uniform sampler2D depthMinima;
#endif

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const vec3 kSelectionTint = vec3(1.0, 1.0, 0.0);
const vec3 kInk = vec3(0.0);
const vec3 kPaper = vec3(1.0);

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

// A peeled layer keeps only what lies behind the layers before it. The
// opaque call's form of the program peels nothing and leaves the look-up out:
// the software renderer would run it for every fragment under any condition.
bool peeledAway(float depth)
{
#ifdef TQ_OPAQUE_CALL
    return false;
#else
    return isTransparent != 0 && depth <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
#endif
}

vec3 litColour(vec3 base, vec3 normal)
{
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    // Up to the last light that is on: lights after it are all off, and a
    // loop bound the same for every fragment ends the loop there.
    int lights = lightEnabled[3] != 0   ? 4
                 : lightEnabled[2] != 0 ? 3
                 : lightEnabled[1] != 0 ? 2
                 : lightEnabled[0] != 0 ? 1
                                        : 0;
    for (int i = 0; i < lights; ++i) {
        if (lightEnabled[i] == 0)
            continue;
        vec3 towardsLight = lightDirections[i];
        float intensity = lightPositions[i].w;
        diffuse += base * (atomMaterial.y * intensity * max(dot(normal, towardsLight), 0.0));
        vec3 halfway = lightHalfways[i];
        specular += vec3(atomMaterial.z * intensity * pow(max(dot(normal, halfway), 0.0), max(atomMaterial.w, 1.0)));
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

vec4 styleColour(vec3 normal)
{
    return vec4(litColour(fragmentIn.colour.rgb, normal), fragmentIn.colour.a);
}

// The form that shades over drawn depth takes its main from
// atomSphereShadeOverDepth.frag, which calls this file's functions.
#ifndef TQ_SHADE_OVER_DEPTH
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
