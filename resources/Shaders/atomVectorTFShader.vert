// Transform feedback of the atom vector records: the start point in view
// coordinates and its depth-faded opacity. Only the output fields of the
// record are captured; the rest of it stays as built.

layout(location = 0) in vec3 vPosition;

uniform mat4 orientationMatrix;
uniform vec4 structureCentre;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out vec3 tfLocation;
out float tfAlpha;
flat out int tfStyle;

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
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    vec4 location = oriented - structureCentre;
    tfLocation = location.xyz;
    tfAlpha = 1.0;
    tfStyle = 0;
    if (isDepthFading != 0 && maxDim > 0.0) {
        // The depth range lies in view coordinates, before the plot centre
        // is taken off (as for the atoms).
        float depth = clamp((oriented.z - furthestZ) / maxDim, 0.0, 1.0);
        tfAlpha = clamp(fadedOpacity(depth), 0.0, 1.0);
        tfStyle = tfAlpha < 1.0 ? 1 : 0;
    }
    gl_Position = location;
}
