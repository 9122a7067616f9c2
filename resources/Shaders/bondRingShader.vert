// Rings round plain bonds on the 4.1 path: each vertex of the unit circle
// (in the x-z plane) with the frame of its piece of bond, which the geometry
// stage copies to the ring positions along the bond. The transform-feedback
// pass has put the piece's centre (with the side offset of a double or triple
// line), length and faded opacity in the record; the record's rotation and
// the view's turn the circle about the bond.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 vBondPosition;
layout(location = 5) in float vBondLength;
layout(location = 6) in vec2 vThicknessRings; // radius factor, ring count
layout(location = 7) in int vSelected;
layout(location = 8) in vec2 vOutlineOffset;
layout(location = 10) in vec2 vDepthFadingAlpha;
layout(location = 12) in mat3 vBondRotationMatrix;

uniform mat4 rotationMatrix;
uniform float bondRadius;

out RingVertex {
    vec3 unit;
    flat vec3 centre;
    flat mat3 frame; // the piece's axes in view coordinates, y along the bond
    flat vec3 shape; // half length, ring radius, ring count
    flat vec2 alpha;
    flat int selected;
} ringOut;

// Rings sit a little outside the cylinder so that it does not hide them.
const float kRingClearance = 1.04;

void main()
{
    ringOut.unit = vPosition;
    ringOut.centre = vBondPosition;
    ringOut.frame = mat3(rotationMatrix) * mat3(vBondRotationMatrix);
    // Striation lines of the striated style carry no rings of their own.
    float rings = vOutlineOffset.y == 0.0 ? vThicknessRings.y : 0.0;
    ringOut.shape = vec3(0.5 * max(vBondLength, 0.0), bondRadius * vThicknessRings.x * kRingClearance, rings);
    ringOut.alpha = clamp(vDepthFadingAlpha, 0.0, 1.0);
    ringOut.selected = vSelected;
    gl_Position = vec4(vPosition, 1.0);
}
