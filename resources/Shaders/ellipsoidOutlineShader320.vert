// Ellipsoid outlines, 3.2 path: one band strip per record around the
// silhouette of its axes (placed from the stored centre and axis ends with
// the structure's orientation); the third coordinate of the strip marks the
// inner edge (0) on the silhouette and the outer edge (1), "lineWidth"
// pixels further out.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 atomPosition;
layout(location = 6) in vec3 axisEnd1;
layout(location = 7) in vec3 axisEnd2;
layout(location = 8) in vec3 axisEnd3;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform mat3 oriMat;
uniform vec4 structureCentre;
uniform vec2 pixelSize;
uniform float lineWidth;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out OutlineFragment {
    float fade;
} outlineOut;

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

// The silhouette point in the direction of the unit ring point, and the
// outward direction on the screen there.
void silhouette(mat3 axes, vec2 ring, out vec2 point, out vec2 outward)
{
    vec2 a = vec2(axes[0].x, axes[0].y);
    vec2 b = vec2(axes[1].x, axes[1].y);
    vec2 c = vec2(axes[2].x, axes[2].y);
    float sxx = a.x * a.x + b.x * b.x + c.x * c.x;
    float sxy = a.x * a.y + b.x * b.y + c.x * c.y;
    float syy = a.y * a.y + b.y * b.y + c.y * c.y;
    float l11 = sqrt(max(sxx, 1.0e-12));
    float l21 = sxy / l11;
    float l22 = sqrt(max(syy - l21 * l21, 0.0));
    point = vec2(l11 * ring.x, l21 * ring.x + l22 * ring.y);
    outward = vec2(syy * point.x - sxy * point.y, sxx * point.y - sxy * point.x);
    outward = dot(outward, outward) > 0.0 ? normalize(outward) : ring;
}

void main()
{
    vec4 oriented = orientationMatrix * vec4(atomPosition, 1.0);
    vec3 origin = oriented.xyz - structureCentre.xyz;
    mat3 axes = mat3(oriMat * (axisEnd1 - atomPosition), oriMat * (axisEnd2 - atomPosition),
                     oriMat * (axisEnd3 - atomPosition));
    vec2 point;
    vec2 outward;
    silhouette(axes, normalize(vPosition.xy), point, outward);
    vec4 clip = projectionMatrix * vec4(origin + vec3(point, 0.0), 1.0);
    clip.xy += outward * (vPosition.z * lineWidth * 2.0) * pixelSize * clip.w;
    gl_Position = clip;
    outlineOut.fade = depthOpacity(oriented.z);
}
