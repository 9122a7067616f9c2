// One atom label (3.2 path): the record as built; the atom centre and the
// depth-faded opacity are worked out here. The geometry stage makes the
// label's quad.
layout(location = 0) in vec3 vPosition; // the point mesh, not used
layout(location = 1) in vec3 vDirectionClearance;
layout(location = 2) in vec3 vAtomPosition;
layout(location = 3) in float vRadius;
layout(location = 4) in vec4 vTexCoords;

uniform mat4 orientationMatrix;
uniform vec4 structureCentre;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out LabelVertex {
    vec3 location;
    vec4 texCoords;
    vec3 directionClearance;
    float radius;
    float alpha;
} labelOut;

// Opacity at a depth fraction (0 far, 1 near) on the piecewise-linear profile.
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
    vec3 view = (orientationMatrix * vec4(vAtomPosition, 1.0)).xyz;
    labelOut.location = view - structureCentre.xyz;
    labelOut.texCoords = vTexCoords;
    labelOut.directionClearance = vDirectionClearance;
    labelOut.radius = vRadius;
    labelOut.alpha = 1.0;
    if (isDepthFading != 0 && maxDim > 0.0)
        labelOut.alpha = clamp(fadedOpacity(clamp((view.z - furthestZ) / maxDim, 0.0, 1.0)), 0.0, 1.0);
    gl_Position = vec4(labelOut.location, 1.0);
}
