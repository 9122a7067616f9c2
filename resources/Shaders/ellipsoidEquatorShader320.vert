// Ellipsoid equators, 3.2 path: three band strips per record, one in each
// principal plane, placed from the stored centre and axis ends with the
// structure's orientation. The coordinate that holds -2 or +2 names the
// band's axis and the side of the band, which is "lineWidth" pixels wide on
// the screen and lies just in front of the body's surface.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 atomPosition;
layout(location = 2) in vec4 atomColor;
layout(location = 6) in vec3 axisEnd1;
layout(location = 7) in vec3 axisEnd2;
layout(location = 8) in vec3 axisEnd3;

uniform mat4 fullProjectionMatrix;
uniform mat4 orientationMatrix;
uniform mat3 oriMat;
uniform vec4 structureCentre;
uniform vec2 pixelSize;
uniform float lineWidth;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out EquatorFragment {
    vec3 colour;
    float across;
    float fade;
} equatorOut;

// Depth (in clip units) by which a band stands in front of its own surface.
const float kStandOut = 0.002;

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
    vec3 origin = oriented.xyz - structureCentre.xyz;
    mat3 axes = mat3(oriMat * (axisEnd1 - atomPosition), oriMat * (axisEnd2 - atomPosition),
                     oriMat * (axisEnd3 - atomPosition));
    vec3 bandAxis = step(1.5, abs(vPosition));
    vec3 ring = normalize(vPosition * (vec3(1.0) - bandAxis));
    vec3 tangent = cross(bandAxis, ring);
    float side = sign(dot(vPosition, bandAxis));

    vec4 clip = fullProjectionMatrix * vec4(origin + axes * ring, 1.0);
    vec4 ahead = fullProjectionMatrix * vec4(origin + axes * (ring + 0.01 * tangent), 1.0);
    vec2 along = (ahead.xy / ahead.w - clip.xy / clip.w) / max(pixelSize, vec2(1.0e-6));
    along = dot(along, along) > 0.0 ? normalize(along) : vec2(1.0, 0.0);
    vec2 across = vec2(-along.y, along.x);
    clip.xy += across * side * lineWidth * pixelSize * clip.w;
    clip.z -= kStandOut * clip.w;
    gl_Position = clip;
    equatorOut.colour = atomColor.rgb;
    equatorOut.across = side;
    equatorOut.fade = depthOpacity(oriented.z);
}
