// The main of every sphere style's form that shades over the depth its
// depth-only form drew (TQSphereDepthFirst), linked with the style's own
// fragment file (compiled without its main), whose functions it calls.
//
// No discard: the rasteriser then tests the depth before running this stage
// and skips what lies behind. A fragment that is not its sphere's front at
// exactly the depth drawn writes alpha 0, which the blend turns into no
// change; one that is writes what the style's own main would.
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

// The depth the spheres' depth-only draw left.
uniform sampler2D drawnDepth;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

// Defined by the style's file.
vec3 sphereNormal();
float depthOfNormal(vec3 normal);
vec4 styleColour(vec3 normal);

const vec3 kShadedSelectionTint = vec3(1.0, 1.0, 0.0);

void main()
{
    vec3 normal = sphereNormal();
    float depth = depthOfNormal(normal);
    vec4 colour = styleColour(normal);
    bool shown = normal.z > 0.0 && depth == texelFetch(drawnDepth, ivec2(gl_FragCoord.xy), 0).r && colour.a > 0.0;
    if (fragmentIn.selected != 0)
        colour.rgb = mix(colour.rgb, kShadedSelectionTint, 0.4);
    fragmentColour = vec4(colour.rgb, shown ? colour.a : 0.0);
    layerMask = vec4(0.0, 0.0, 0.0, shown ? 1.0 : 0.0);
}
