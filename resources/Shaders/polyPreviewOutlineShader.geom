// Each face is fanned from its centre vertex, the third of every triangle, so
// a triangle's first two vertices are one edge of the face: that edge becomes
// a band edgeHiliteStyle pixels wide, lifted a little towards the viewer so
// that it wins over the face drawn before it. Style 0 draws no edges.
layout(triangles) in;
layout(triangle_strip, max_vertices = 4) out;

uniform vec2 screenSize;
uniform int edgeHiliteStyle;

void emitCorner(vec4 corner, vec2 offset)
{
    gl_Position = vec4(corner.xy + offset * corner.w, corner.z - 0.001 * corner.w, corner.w);
    EmitVertex();
}

void main()
{
    if (edgeHiliteStyle <= 0)
        return;
    vec4 start = gl_in[0].gl_Position;
    vec4 end = gl_in[1].gl_Position;
    vec2 alongPixels = (end.xy / end.w - start.xy / start.w) * screenSize;
    if (dot(alongPixels, alongPixels) < 1e-12)
        return;
    vec2 acrossPixels = normalize(vec2(-alongPixels.y, alongPixels.x));
    // Half the band's width in pixels, as a distance in normalised device coordinates.
    vec2 halfWidth = acrossPixels * float(edgeHiliteStyle) / max(screenSize, vec2(1.0));
    emitCorner(start, halfWidth);
    emitCorner(start, -halfWidth);
    emitCorner(end, halfWidth);
    emitCorner(end, -halfWidth);
    EndPrimitive();
}
