// Solid bonds on the 4.1 path, single lines: the transform-feedback pass has put
// the centre of each piece of bond in view coordinates ("vBondPosition", on
// the bond's axis, from the centre of the view) and its length where it
// leaves the atoms' spheres ("vBondLength"), and the depth-faded opacity at
// its two ends. Each patch vertex of the unit cube carries the piece's frame
// to the tessellation stages, which round the cube into the cylinder.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec4 vBondColorTwo;
layout(location = 2) in ivec2 vBondStyle; // style, selected
layout(location = 3) in vec3 vBondPosition;
layout(location = 4) in vec2 vAtomRadii;
layout(location = 5) in mat3 vBondRotationMatrix;
layout(location = 9) in vec2 vBondOffset; // side offset of this line (0, +1, -1), centre of the piece
layout(location = 10) in float vBondLength;
layout(location = 11) in float vBondRadius;
layout(location = 12) in vec3 vBondingPlane; // unit direction of the side offsets (reference frame)
layout(location = 13) in vec4 vBondColorOne;
layout(location = 14) in vec2 vDepthFadingStyle;
layout(location = 15) in vec2 vDepthFadingAlpha;

uniform mat4 rotationMatrix;

out BondPatch {
    vec3 unit;
    flat vec3 centre;
    flat mat3 frame; // the piece's axes in view coordinates, y along the bond
    flat vec2 size; // radius, half length
    flat vec4 colourOne;
    flat vec4 colourTwo;
    flat vec2 alpha;
    flat int selected;
} patchOut;

// Distance between the axes of neighbouring lines of a double or triple
// bond, in line radii.
const float kMultipleBondSpacing = 2.5;

void main()
{
    float radius = vBondRadius;
    vec3 side = vBondOffset.x * kMultipleBondSpacing * radius * (mat3(rotationMatrix) * vBondingPlane);
    patchOut.unit = vPosition;
    patchOut.centre = vBondPosition + side;
    patchOut.frame = mat3(vBondRotationMatrix);
    patchOut.size = vec2(radius, 0.5 * max(vBondLength, 0.0));
    patchOut.colourOne = vBondColorOne;
    patchOut.colourTwo = vBondColorTwo;
    patchOut.alpha = clamp(vDepthFadingAlpha, 0.0, 1.0);
    patchOut.selected = vBondStyle.y;
    gl_Position = vec4(vPosition, 1.0);
}
