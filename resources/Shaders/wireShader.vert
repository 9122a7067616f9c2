// Line bonds on the 4.1 path: the transform-feedback pass has put the centre
// of the line in view coordinates ("vBondPosition", from the centre of the
// view), its length between the atoms' drawn spheres ("vBondLength") and the
// depth-faded opacity at its ends; the record's rotation and the view's give
// its direction. The geometry stage draws the line.
layout(location = 0) in vec3 vPosition; // the point prefab's vertex, (0, 0, 0)
layout(location = 1) in vec4 vBondColorTwo;
layout(location = 2) in ivec2 vBondStyle; // style, selected
layout(location = 3) in vec3 vBondPosition;
layout(location = 5) in mat3 vBondRotationMatrix;
layout(location = 9) in vec2 vBondOffset; // side offset of this line (0, +1, -1), centre of the piece
layout(location = 10) in float vBondLength;
layout(location = 13) in vec4 vBondColorOne;
layout(location = 15) in vec2 vDepthFadingAlpha;

uniform mat4 rotationMatrix;

out WireVertex {
    vec3 start;
    vec3 end;
    vec4 colourOne;
    vec4 colourTwo;
    vec2 alpha;
    float sideOffset;
    flat int selected;
} wireOut;

void main()
{
    vec3 direction = mat3(rotationMatrix) * (mat3(vBondRotationMatrix) * vec3(0.0, 1.0, 0.0));
    vec3 halfLine = 0.5 * max(vBondLength, 0.0) * direction;
    vec3 centre = vBondPosition + vPosition;
    wireOut.start = centre - halfLine;
    wireOut.end = centre + halfLine;
    wireOut.colourOne = vBondColorOne;
    wireOut.colourTwo = vBondColorTwo;
    wireOut.alpha = clamp(vDepthFadingAlpha, 0.0, 1.0);
    wireOut.sideOffset = vBondOffset.x;
    wireOut.selected = vBondStyle.y;
    gl_Position = vec4(wireOut.start, 1.0);
}
