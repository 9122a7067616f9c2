// Polyhedron frames: each edge becomes a screen-aligned band "edgeWidth"
// pixels wide (core profiles draw no wide lines); edges on the far side of a
// translucent polyhedron are drawn half as wide.
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;

uniform vec2 screenSize;
uniform vec2 pixelSize;
uniform float edgeWidth;

in EdgeVertex {
    vec3 colour;
    float selected;
    float orientedZ;
    float facesViewer;
} vertexIn[];

out EdgeFragment {
    vec3 colour;
    float selected;
    float orientedZ;
} fragmentIn;

void emitCorner(int end, vec2 offset)
{
    vec4 position = gl_in[end].gl_Position;
    gl_Position = vec4(position.xy + offset * position.w, position.zw);
    fragmentIn.colour = vertexIn[end].colour;
    fragmentIn.selected = vertexIn[end].selected;
    fragmentIn.orientedZ = vertexIn[end].orientedZ;
    EmitVertex();
}

void main()
{
    vec4 start = gl_in[0].gl_Position;
    vec4 end = gl_in[1].gl_Position;
    vec2 along = (end.xy / end.w - start.xy / start.w) * screenSize;
    along = dot(along, along) > 0.0 ? normalize(along) : vec2(1.0, 0.0);
    float width = max(edgeWidth, 1.0) * (vertexIn[0].facesViewer > 0.5 ? 1.0 : 0.5);
    // Half the width on each side, in normalised device units (2 per screen).
    vec2 offset = vec2(-along.y, along.x) * width * pixelSize;
    emitCorner(0, offset);
    emitCorner(0, -offset);
    emitCorner(1, offset);
    emitCorner(1, -offset);
    EndPrimitive();
}
