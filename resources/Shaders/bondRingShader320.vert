// Rings round plain bonds on the 3.2 path: each vertex of the unit circle
// (in the x-z plane) with the frame of its piece of bond, which the geometry
// stage copies to the ring positions along the bond. The record is read as
// built, and the piece found as the solid bond programs find it.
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
layout(location = 12) in mat3 vBondRotationMatrix;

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

out RingVertex {
    vec3 unit;
    flat vec3 centre;
    flat mat3 frame; // the piece's axes in view coordinates, y along the bond
    flat vec3 shape; // half length, ring radius, ring count
    flat vec2 alpha;
    flat int selected;
} ringOut;

const float kMultipleBondSpacing = 2.5;
// Rings sit a little outside the cylinder so that it does not hide them.
const float kRingClearance = 1.04;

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

float opacityAt(float z)
{
    if (isDepthFading == 0 || maxDim <= 0.0)
        return 1.0;
    return clamp(fadedOpacity(clamp((z - furthestZ) / maxDim, 0.0, 1.0)), 0.0, 1.0);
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
    ringOut.unit = vPosition;
    ringOut.centre = centre - structureCentre.xyz;
    ringOut.frame = mat3(rotationMatrix) * mat3(vBondRotationMatrix);
    // Striation lines of the striated style carry no rings of their own.
    float rings = vOutlineOffset.y == 0.0 ? vThicknessRings.y : 0.0;
    ringOut.shape = vec3(halfLength, bondRadius * vThicknessRings.x * kRingClearance, rings);
    ringOut.alpha = vec2(opacityAt(centre.z - axis.z * halfLength), opacityAt(centre.z + axis.z * halfLength));
    ringOut.selected = vSelected;
    gl_Position = vec4(vPosition, 1.0);
}
