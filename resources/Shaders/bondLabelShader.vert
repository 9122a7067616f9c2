// One bond distance label, on either path: the two atoms' stored coordinates
// are turned into view coordinates and the bond's visible middle found
// between the surfaces of the atoms' drawn spheres; the geometry stage puts
// the label beside the bond there.
layout(location = 0) in vec3 vPosition; // the point prefab's vertex, (0, 0, 0)
layout(location = 1) in vec4 vTexCoords; // left, top, right, bottom
layout(location = 2) in vec3 vAtomOne;
layout(location = 3) in vec3 vAtomTwo;
layout(location = 4) in vec2 vAtomRadii;
layout(location = 5) in float vBondRadius;

uniform mat4 orientationMatrix;
uniform vec4 structureCentre;
uniform float atomScale;
uniform float minimumRadius;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out BondLabelVertex {
    vec3 middle;
    vec3 direction;
    vec4 texCoords;
    float bondRadius;
    float alpha;
} labelOut;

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

float drawnRadius(float atomRadius)
{
    return atomRadius > 0.0 ? max(atomRadius * atomScale, minimumRadius) : 0.0;
}

void main()
{
    vec3 one = (orientationMatrix * vec4(vAtomOne + vPosition, 1.0)).xyz;
    vec3 two = (orientationMatrix * vec4(vAtomTwo + vPosition, 1.0)).xyz;
    float fullLength = length(two - one);
    vec3 axis = fullLength > 0.0 ? (two - one) / fullLength : vec3(1.0, 0.0, 0.0);
    float startCut = min(drawnRadius(vAtomRadii.x), fullLength);
    float endCut = min(drawnRadius(vAtomRadii.y), fullLength - startCut);
    vec3 middle = 0.5 * ((one + axis * startCut) + (two - axis * endCut));
    float alpha = 1.0;
    if (isDepthFading != 0 && maxDim > 0.0)
        alpha = clamp(fadedOpacity(clamp((middle.z - furthestZ) / maxDim, 0.0, 1.0)), 0.0, 1.0);
    labelOut.middle = middle - structureCentre.xyz;
    labelOut.direction = axis;
    labelOut.texCoords = vTexCoords;
    labelOut.bondRadius = max(vBondRadius, 0.0);
    labelOut.alpha = alpha;
    gl_Position = vec4(labelOut.middle, 1.0);
}
