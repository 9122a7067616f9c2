// Hollow thermal ellipsoids, 3.2 path: the shell is placed like the solid
// bodies (stored centre and axis ends turned with the structure's
// orientation, open octant towards the viewer); its outward normal tells the
// fragment stage the outer wall from the inner one.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 atomPosition;
layout(location = 2) in vec4 atomColor;
layout(location = 3) in ivec2 ellipsoidStyle; // 1 translucent / 2 opaque, style
layout(location = 5) in int selected;
layout(location = 6) in vec3 axisEnd1;
layout(location = 7) in vec3 axisEnd2;
layout(location = 8) in vec3 axisEnd3;

uniform mat4 fullProjectionMatrix;
uniform mat4 orientationMatrix;
uniform mat3 oriMat;
uniform vec4 structureCentre;
uniform mat4 ellipsoidRotationMatrices[8];
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out EllipsoidVertex {
    vec3 viewPosition;
    vec3 viewNormal;
    vec3 unitPosition;
    vec4 colour;
    flat mat3 normalMatrix;
    flat ivec2 styles;
} vertexOut;

const vec3 kSelectionTint = vec3(1.0, 1.0, 0.0);
const float kTranslucentAlpha = 0.45;
// The octant of the mesh that the cut-out leaves open.
const vec3 kCutCorner = vec3(1.0, -1.0, -1.0);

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

// The octant turn that carries the open octant towards the viewer (+z).
mat3 octantTurn(mat3 axes)
{
    vec3 towardsViewer = vec3(axes[0].z, axes[1].z, axes[2].z);
    int best = 0;
    float bestScore = -1.0e30;
    for (int k = 0; k < 8; ++k) {
        float score = dot(mat3(ellipsoidRotationMatrices[k]) * kCutCorner, towardsViewer);
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    return mat3(ellipsoidRotationMatrices[best]);
}

mat3 cofactors(mat3 axes)
{
    return mat3(cross(axes[1], axes[2]), cross(axes[2], axes[0]), cross(axes[0], axes[1]));
}

void main()
{
    vec4 oriented = orientationMatrix * vec4(atomPosition, 1.0);
    vec3 origin = oriented.xyz - structureCentre.xyz;
    mat3 axes = mat3(oriMat * (axisEnd1 - atomPosition), oriMat * (axisEnd2 - atomPosition),
                     oriMat * (axisEnd3 - atomPosition));
    vec3 unit = octantTurn(axes) * vPosition;
    vec3 offset = axes * unit;
    mat3 normalMatrix = cofactors(axes);
    vec3 normal = normalMatrix * unit;
    if (dot(normal, offset) < 0.0)
        normal = -normal;

    vertexOut.viewPosition = origin + offset;
    vertexOut.viewNormal = normal;
    vertexOut.unitPosition = unit;
    float alpha = depthOpacity(oriented.z) * (ellipsoidStyle.x == 1 ? kTranslucentAlpha : 1.0);
    vertexOut.colour = vec4(mix(atomColor.rgb, kSelectionTint, selected != 0 ? 0.4 : 0.0), alpha);
    vertexOut.normalMatrix = normalMatrix;
    vertexOut.styles = ellipsoidStyle;
    gl_Position = fullProjectionMatrix * vec4(vertexOut.viewPosition, 1.0);
}
