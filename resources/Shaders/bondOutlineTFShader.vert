// Transform feedback of the outline and ring records of plain bonds: the
// visible piece of the outlined line in view coordinates (beside the axis for
// a line of a double or triple bond), its view direction and length, and the
// opacity of its two ends. The piece is the one the bond capture finds for
// the bond record the outline was copied from.

layout(location = 0) in vec3 vBondEndOne;
layout(location = 1) in vec3 vBondEndTwo;
layout(location = 2) in vec2 vBondOffset; // side offset of this line (0, +1, -1), centre of the piece
layout(location = 3) in vec3 vBondingPlane;
layout(location = 4) in vec2 vAtomRadii;
layout(location = 5) in float vSegmentLength;
layout(location = 6) in float vBondRadius;

uniform mat4 orientationMatrix;
uniform mat4 rotationMatrix;
uniform vec4 structureCentre;
uniform float atomScale;
uniform float minimumRadius;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out vec3 tfLocation;
out vec2 tfAlpha;
out vec2 tfStyle;
out vec3 tfBondDir;
out float tfBondLength;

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

float opacityAt(float viewZ)
{
    if (isDepthFading == 0 || maxDim <= 0.0)
        return 1.0;
    return clamp(fadedOpacity(clamp((viewZ - furthestZ) / maxDim, 0.0, 1.0)), 0.0, 1.0);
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
    float sideReach = kMultipleBondSpacing * abs(vBondOffset.x) * vBondRadius;
    float startCut = cutBack(vAtomRadii.x, vBondRadius + sideReach);
    float endCut = cutBack(vAtomRadii.y, vBondRadius + sideReach);
    float visible = fullLength - startCut - endCut;
    vec3 side = vBondOffset.x * kMultipleBondSpacing * vBondRadius * (mat3(rotationMatrix) * vBondingPlane);

    tfLocation = endA + axis * (startCut + max(visible, 0.0) * vBondOffset.y) + side - structureCentre.xyz;
    tfBondDir = axis;
    tfBondLength = vSegmentLength * max(visible, 0.0);
    tfAlpha = vec2(opacityAt(endA.z), opacityAt(endB.z));
    // 1: the outlined line does not show between its atoms.
    tfStyle = visible > 0.0 ? vec2(0.0) : vec2(1.0);
    gl_Position = vec4(tfLocation, 1.0);
}
