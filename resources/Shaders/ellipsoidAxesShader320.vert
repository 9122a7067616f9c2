// Principal axes of ellipsoids, 3.2 path: the six segments from the centre
// to the axis ends, placed from the stored centre and axis ends with the
// structure's orientation.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 atomPosition;
layout(location = 2) in vec4 atomColor;
layout(location = 6) in vec3 axisEnd1;
layout(location = 7) in vec3 axisEnd2;
layout(location = 8) in vec3 axisEnd3;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform mat3 oriMat;
uniform vec4 structureCentre;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out AxisVertex {
    vec3 colour;
    float fade;
} vertexOut;

// The piecewise-linear depth profile at an oriented depth (0 far, 1 near).
float depthOpacity(float z)
{
    if (isDepthFading == 0)
        return 1.0;
    float depth = clamp((z - furthestZ) / max(maxDim, 1.0e-6), 0.0, 1.0);
    float opacity = depthProfile[0].y;
    for (int k = 1; k < TQ_DEPTH_PROFILE_POINTS; ++k) {
        vec2 from = depthProfile[k - 1];
        vec2 to = depthProfile[k];
        if (depth >= from.x) {
            float t = to.x > from.x ? clamp((depth - from.x) / (to.x - from.x), 0.0, 1.0) : 1.0;
            opacity = mix(from.y, to.y, t);
        }
    }
    return opacity;
}

void main()
{
    vec4 oriented = orientationMatrix * vec4(atomPosition, 1.0);
    mat3 axes = mat3(oriMat * (axisEnd1 - atomPosition), oriMat * (axisEnd2 - atomPosition),
                     oriMat * (axisEnd3 - atomPosition));
    gl_Position = projectionMatrix * vec4(oriented.xyz - structureCentre.xyz + axes * vPosition, 1.0);
    vertexOut.colour = atomColor.rgb;
    vertexOut.fade = depthOpacity(oriented.z);
}
