// Unit-cell edges as bands "lineWidth" points wide on the screen. With
// "emphasizeFront" on, an edge whose outer faces all face away is drawn at
// half the width. The distance along the edge in pixels goes to the fragment
// stage for dashed and dotted line styles.
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;

uniform vec2 pixelSize;  // device units per point
uniform vec2 screenSize; // pixels
uniform float lineWidth;
uniform int emphasizeFront;

in CellEdgeVertex {
    float facing;
    float orientedZ;
} edgeIn[];

out CellEdgeFragment {
    float alongPixels;
    float orientedZ;
} edgeOut;

void main()
{
    vec4 start = gl_in[0].gl_Position;
    vec4 end = gl_in[1].gl_Position;
    vec2 startScreen = start.xy / start.w;
    vec2 endScreen = end.xy / end.w;
    vec2 alongScreen = (endScreen - startScreen) * 0.5 * screenSize;
    float lengthPixels = length(alongScreen);
    vec2 along = lengthPixels > 0.0 ? alongScreen / lengthPixels : vec2(1.0, 0.0);
    vec2 across = vec2(-along.y, along.x);

    bool onAFace = edgeIn[0].facing != 0.0 || edgeIn[1].facing != 0.0;
    bool seenFromFront = edgeIn[0].facing > 0.0 || edgeIn[1].facing > 0.0;
    float width = max(lineWidth, 0.5);
    if (emphasizeFront != 0 && onAFace && !seenFromFront)
        width *= 0.5;
    vec2 offset = across * width * pixelSize;

    edgeOut.orientedZ = edgeIn[0].orientedZ;
    edgeOut.alongPixels = 0.0;
    gl_Position = vec4(start.xy + offset * start.w, start.zw);
    EmitVertex();
    gl_Position = vec4(start.xy - offset * start.w, start.zw);
    EmitVertex();
    edgeOut.orientedZ = edgeIn[1].orientedZ;
    edgeOut.alongPixels = lengthPixels;
    gl_Position = vec4(end.xy + offset * end.w, end.zw);
    EmitVertex();
    gl_Position = vec4(end.xy - offset * end.w, end.zw);
    EmitVertex();
    EndPrimitive();
}
