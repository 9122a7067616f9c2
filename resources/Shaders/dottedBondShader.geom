// Turns each sphere of a dotted bond into the square that bounds it on the
// screen; the filled or lit sphere fragment stage of the atoms draws it.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

in AtomVertex {
    vec3 centre;
    float radius;
    vec4 colour;
    flat int style;
    flat int selected;
} vertexIn[];

uniform mat4 projectionMatrix;
uniform vec2 screenSize;
uniform float lineWidth;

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
    vec4 clipCentre = projectionMatrix * vec4(centre, 1.0);
    // Outline widths are given in pixels; the fragment stage works in
    // fractions of the radius.
    float radiusPixels = abs(radius * projectionMatrix[0][0] / max(abs(clipCentre.w), 1.0e-6)) * 0.5 /
                         max(1.0 / max(screenSize.x, 1.0), 1.0e-6);
    float outline = clamp(max(lineWidth, 1.0) / max(radiusPixels, 1.0), 0.0, 0.5);
    vec4 rowZ = vec4(projectionMatrix[0][2], projectionMatrix[1][2], projectionMatrix[2][2], projectionMatrix[3][2]);
    vec4 rowW = vec4(projectionMatrix[0][3], projectionMatrix[1][3], projectionMatrix[2][3], projectionMatrix[3][3]);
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
        gl_Position = projectionMatrix * vec4(centre + vec3(corner * radius, 0.0), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
