// Line bonds on the 3.2 path: the record is read as built, turned into view
// coordinates here, and its two ends moved out to the surfaces of the atoms'
// drawn spheres. The geometry stage draws the line between them.
layout(location = 0) in vec3 vPosition; // the point prefab's vertex, (0, 0, 0)
layout(location = 1) in vec3 vBondEndOne;
layout(location = 2) in vec3 vBondEndTwo;
layout(location = 3) in vec2 vBondOffset; // side offset of this line (0, +1, -1), centre of the piece
layout(location = 9) in vec2 vAtomRadii;
layout(location = 11) in ivec2 vBondStyle; // style, selected
layout(location = 12) in vec4 vBondColorOne;
layout(location = 13) in vec4 vBondColorTwo;

uniform mat4 orientationMatrix;
uniform vec4 structureCentre;
uniform float atomScale;
uniform float minimumRadius;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out WireVertex {
    vec3 start;
    vec3 end;
    vec4 colourOne;
    vec4 colourTwo;
    vec2 alpha;
    float sideOffset;
    flat int selected;
} wireOut;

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

float drawnRadius(float atomRadius)
{
    return atomRadius > 0.0 ? max(atomRadius * atomScale, minimumRadius) : 0.0;
}

void main()
{
    vec3 endA = (orientationMatrix * vec4(vBondEndOne + vPosition, 1.0)).xyz;
    vec3 endB = (orientationMatrix * vec4(vBondEndTwo + vPosition, 1.0)).xyz;
    float fullLength = length(endB - endA);
    vec3 axis = fullLength > 0.0 ? (endB - endA) / fullLength : vec3(0.0);
    float startCut = min(drawnRadius(vAtomRadii.x), fullLength);
    float endCut = min(drawnRadius(vAtomRadii.y), fullLength - startCut);
    vec3 start = endA + axis * startCut;
    vec3 end = endB - axis * endCut;
    wireOut.start = start - structureCentre.xyz;
    wireOut.end = end - structureCentre.xyz;
    wireOut.colourOne = vBondColorOne;
    wireOut.colourTwo = vBondColorTwo;
    wireOut.alpha = vec2(opacityAt(start.z), opacityAt(end.z));
    wireOut.sideOffset = vBondOffset.x;
    wireOut.selected = vBondStyle.y;
    gl_Position = vec4(wireOut.start, 1.0);
}
