// Turns each atom's point into the square that bounds its sphere on the screen.
// Shared by every sphere style; the style's fragment stage draws the sphere.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

in AtomVertex {
    vec3 centre;
    float radius;
    vec4 colour;
    flat int style;
    flat int selected;
} vertexIn[];

uniform mat4 fullProjectionMatrix;
uniform vec2 pixelSize;
uniform float lineWidth;

#ifdef TQ_SHADE_OVER_DEPTH
// In normalised device depth (2 across the whole range): far more than the
// rounding of the square's depth, far less than an atom is deep.
const float kNearestDepthMargin = 1.0 / 32768.0;
#endif

out AtomFragment {
    vec2 quad;
    flat vec3 centre;
    flat float radius;
    flat vec4 colour;
    flat int style;
    flat int selected;
    flat vec4 depthRowZ;
    flat vec4 depthRowW;
    flat float outlineWidth;
} fragmentOut;

// The square that holds the sphere's silhouette, facing the viewer; the
// fragment stage shapes and shades the sphere inside it.
void main()
{
    vec3 centre = vertexIn[0].centre;
    float radius = vertexIn[0].radius;
    if (radius <= 0.0)
        return;
    vec4 clipCentre = fullProjectionMatrix * vec4(centre, 1.0);
    // Outline widths are given in pixels; the fragment stage works in
    // fractions of the radius.
    float radiusPixels = abs(radius * fullProjectionMatrix[0][0] / max(abs(clipCentre.w), 1.0e-6)) * 0.5 /
                         max(pixelSize.x, 1.0e-6);
    float outline = clamp(max(lineWidth, 1.0) / max(radiusPixels, 1.0), 0.0, 0.5);
    vec4 rowZ = vec4(fullProjectionMatrix[0][2], fullProjectionMatrix[1][2], fullProjectionMatrix[2][2], fullProjectionMatrix[3][2]);
    vec4 rowW = vec4(fullProjectionMatrix[0][3], fullProjectionMatrix[1][3], fullProjectionMatrix[2][3], fullProjectionMatrix[3][3]);
#ifdef TQ_SHADE_OVER_DEPTH
    // Shading over drawn depth: the square lies at the depth of the sphere's
    // nearest point, a little nearer still for rounding, so that the depth
    // test passes wherever the sphere's front can be the depth drawn. Only
    // its depth moves: where it lies on the screen, and so every value the
    // fragment stage reads, stays as it was.
    vec3 towardsEye = dot(rowW.xyz, rowW.xyz) > 0.0 ? normalize(rowW.xyz) : normalize(rowZ.xyz);
    vec4 nearestPoint = vec4(centre - radius * towardsEye, 1.0);
    float nearestDepth = max(dot(rowZ, nearestPoint) / dot(rowW, nearestPoint) - kNearestDepthMargin, -1.0);
#endif
    const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        vec2 corner = corners[i];
        fragmentOut.quad = corner;
        fragmentOut.centre = centre;
        fragmentOut.radius = radius;
        fragmentOut.colour = vertexIn[0].colour;
        fragmentOut.style = vertexIn[0].style;
        fragmentOut.selected = vertexIn[0].selected;
        fragmentOut.depthRowZ = rowZ;
        fragmentOut.depthRowW = rowW;
        fragmentOut.outlineWidth = outline;
        gl_Position = fullProjectionMatrix * vec4(centre + vec3(corner * radius, 0.0), 1.0);
#ifdef TQ_SHADE_OVER_DEPTH
        gl_Position.z = nearestDepth * gl_Position.w;
#endif
        EmitVertex();
    }
    EndPrimitive();
}
