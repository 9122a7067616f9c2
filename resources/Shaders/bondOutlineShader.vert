// Outlines of plain bonds on the 4.1 path: the two side lines of the unit
// outline (x = +-1 along y) placed on the silhouette of the bond's cylinder
// as the viewer sees it, or on a stripe across its front for the striated
// style ("outlineOffset": across, depth). The transform-feedback pass has
// put the piece's centre (with the side offset of a double or triple line),
// its view direction and length and its faded opacity in the record.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 vBondPosition;
layout(location = 2) in vec3 vBondDirection;
layout(location = 5) in float vBondLength;
layout(location = 6) in vec2 vThicknessRings; // radius factor, ring count
layout(location = 7) in int vSelected;
layout(location = 8) in vec2 vOutlineOffset;
layout(location = 10) in vec2 vDepthFadingAlpha;

uniform mat4 projectionMatrix;
uniform float bondRadius;

out OutlineVertex {
    float alpha;
    flat int selected;
} outlineOut;

void main()
{
    vec3 axis = dot(vBondDirection, vBondDirection) > 1.0e-12 ? normalize(vBondDirection) : vec3(0.0, 1.0, 0.0);
    vec3 across = cross(axis, vec3(0.0, 0.0, 1.0));
    across = dot(across, across) > 1.0e-8 ? normalize(across) : vec3(1.0, 0.0, 0.0);
    float outlineRadius = bondRadius * vThicknessRings.x;
    // Drawn at the depth of the cylinder's front, so that no part of the
    // line is buried in the cylinder it outlines.
    vec3 position = vBondPosition + axis * (vPosition.y * 0.5 * max(vBondLength, 0.0)) +
                    across * (vPosition.x * vOutlineOffset.x * outlineRadius) + vec3(0.0, 0.0, outlineRadius);
    vec2 alpha = clamp(vDepthFadingAlpha, 0.0, 1.0);
    outlineOut.alpha = mix(alpha.x, alpha.y, 0.5 + 0.5 * vPosition.y);
    outlineOut.selected = vSelected;
    gl_Position = projectionMatrix * vec4(position, 1.0);
}
