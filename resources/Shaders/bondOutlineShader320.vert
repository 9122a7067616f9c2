// Outlines of plain bonds on the 3.2 path: the two side lines of the unit
// outline (x = +-1 along y) placed on the silhouette of the bond's cylinder
// as the viewer sees it, or on a stripe across its front for the striated
// style ("outlineOffset": across, depth). The record is read as built, and
// the piece of bond found as the solid bond programs find it.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 vBondEndOne;
layout(location = 2) in vec3 vBondEndTwo;
layout(location = 3) in vec3 vBondingPlane;
layout(location = 4) in vec2 vBondOffset; // side offset of this line (0, +1, -1), centre of the piece
layout(location = 5) in float vSegmentLength;
layout(location = 6) in vec2 vThicknessRings; // radius factor, ring count
layout(location = 7) in int vSelected;
layout(location = 8) in vec2 vOutlineOffset;
layout(location = 9) in vec2 vAtomRadii;
layout(location = 10) in float vBondRadius;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform mat4 rotationMatrix;
uniform vec4 structureCentre;
uniform float bondRadius;
uniform float atomScale;
uniform float minimumRadius;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out OutlineVertex {
    float alpha;
    flat int selected;
} outlineOut;

const float kMultipleBondSpacing = 2.5;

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

float cutBack(float atomRadius, float reach)
{
    float drawn = atomRadius > 0.0 ? max(atomRadius * atomScale, minimumRadius) : 0.0;
    return sqrt(max(drawn * drawn - reach * reach, 0.0));
}

void main()
{
    vec3 endA = (orientationMatrix * vec4(vBondEndOne, 1.0)).xyz;
    vec3 endB = (orientationMatrix * vec4(vBondEndTwo, 1.0)).xyz;
    float fullLength = length(endB - endA);
    vec3 axis = fullLength > 0.0 ? (endB - endA) / fullLength : vec3(0.0, 1.0, 0.0);
    float radius = vBondRadius;
    float sideReach = abs(vBondOffset.x) * kMultipleBondSpacing * radius;
    float startCut = cutBack(vAtomRadii.x, sideReach + radius);
    float endCut = cutBack(vAtomRadii.y, sideReach + radius);
    float visible = max(fullLength - startCut - endCut, 0.0);
    vec3 centre = endA + axis * (startCut + visible * vBondOffset.y) +
                  vBondOffset.x * kMultipleBondSpacing * radius * (mat3(rotationMatrix) * vBondingPlane);
    float halfLength = 0.5 * visible * vSegmentLength;

    vec3 across = cross(axis, vec3(0.0, 0.0, 1.0));
    across = dot(across, across) > 1.0e-8 ? normalize(across) : vec3(1.0, 0.0, 0.0);
    float outlineRadius = bondRadius * vThicknessRings.x;
    // Drawn at the depth of the cylinder's front, so that no part of the
    // line is buried in the cylinder it outlines.
    vec3 oriented = centre + axis * (vPosition.y * halfLength) +
                    across * (vPosition.x * vOutlineOffset.x * outlineRadius) +
                    vec3(0.0, 0.0, outlineRadius);
    float alpha = 1.0;
    if (isDepthFading != 0 && maxDim > 0.0)
        alpha = clamp(fadedOpacity(clamp((oriented.z - furthestZ) / maxDim, 0.0, 1.0)), 0.0, 1.0);
    outlineOut.alpha = alpha;
    outlineOut.selected = vSelected;
    gl_Position = projectionMatrix * vec4(oriented - structureCentre.xyz, 1.0);
}
