// Transform feedback of the atom and ellipsoid records: turns a record's
// position and axis ends (stored coordinates) into view coordinates and
// works out its depth-faded opacity. Only the output fields of the record are
// captured; every other byte of it stays as built.

layout(location = 0) in vec3 vPosition;
// The three axis ends, one column each (locations 1 to 3).
layout(location = 1) in mat3 vAxes;

uniform mat4 orientationMatrix;
uniform vec4 structureCentre;
uniform mat3 oriMat;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out float tfAlpha;
out vec3 tfLocation;
flat out int tfStyle;
out mat3 tfAxes;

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
    // The plot centre is a view-space point: it is subtracted after the
    // orientation has taken the stored coordinates into view space.
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    vec4 location = oriented - structureCentre;
    tfLocation = location.xyz;

    // The axes as view-space directions from the atom's centre.
    tfAxes = mat3(oriMat * (vAxes[0] - vPosition),
                  oriMat * (vAxes[1] - vPosition),
                  oriMat * (vAxes[2] - vPosition));

    tfAlpha = 1.0;
    tfStyle = 0;
    if (isDepthFading != 0 && maxDim > 0.0) {
        // The depth range (furthestZ, maxDim) lies in view coordinates,
        // before the plot centre is taken off.
        float depth = clamp((oriented.z - furthestZ) / maxDim, 0.0, 1.0);
        tfAlpha = clamp(fadedOpacity(depth), 0.0, 1.0);
        // 1: depth fading made the record translucent.
        tfStyle = tfAlpha < 1.0 ? 1 : 0;
    }
    gl_Position = location;
}
