// One sphere of a dotted bond on the 3.2 path: its centre was built in the
// structure's reference frame (Angstrom), so the view rotation alone places
// it; its radius is the thin bond radius and its opacity faded by depth here.
layout(location = 0) in vec3 vSphereCentre;
layout(location = 1) in vec3 vSphereColor;
layout(location = 2) in ivec2 vBondStyle; // style, selected

uniform mat4 rotationMatrix;
uniform vec4 structureCentre;
uniform float bondThinRadius;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out AtomVertex {
    vec3 centre;
    float radius;
    vec4 colour;
    flat int style;
    flat int selected;
} vertexOut;

float fadedOpacity(float depth)
{
    if (depth <= depthProfile[0].x)
        return depthProfile[0].y;
    for (int i = 1; i < TQ_DEPTH_PROFILE_POINTS; ++i) {
        vec2 from = depthProfile[i - 1];
        vec2 to = depthProfile[i];
        if (depth <= to.x) {
            float span = to.x - from.x;
            return span > 0.0 ? mix(from.y, to.y, (depth - from.x) / span) : to.y;
        }
    }
    return depthProfile[TQ_DEPTH_PROFILE_POINTS - 1].y;
}

void main()
{
    vec3 oriented = (rotationMatrix * vec4(vSphereCentre, 1.0)).xyz;
    vertexOut.centre = oriented - structureCentre.xyz;
    vertexOut.radius = bondThinRadius;
    float alpha = 1.0;
    if (isDepthFading != 0 && maxDim > 0.0)
        alpha = clamp(fadedOpacity(clamp((oriented.z - furthestZ) / maxDim, 0.0, 1.0)), 0.0, 1.0);
    vertexOut.colour = vec4(vSphereColor, alpha);
    vertexOut.style = vBondStyle.x;
    vertexOut.selected = vBondStyle.y;
    gl_Position = vec4(vertexOut.centre, 1.0);
}
