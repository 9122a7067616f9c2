// Transform feedback of the spheres of dotted bonds: each sphere's centre in
// view coordinates and its depth-faded opacity. The centres were built in the
// structure's reference frame, so the view rotation alone places them.

layout(location = 0) in vec3 vSphereCentre;

uniform mat4 rotationMatrix;
uniform vec4 structureCentre;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out float tfAlpha;
// Above 99 hides the sphere; every sphere built is shown.
flat out int tfStyle;
out vec3 tfLocation;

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
    tfLocation = oriented - structureCentre.xyz;
    tfAlpha = 1.0;
    if (isDepthFading != 0 && maxDim > 0.0)
        tfAlpha = clamp(fadedOpacity(clamp((oriented.z - furthestZ) / maxDim, 0.0, 1.0)), 0.0, 1.0);
    tfStyle = 0;
    gl_Position = vec4(tfLocation, 1.0);
}
