// Each outline segment as a band "lineWidth" pixels wide.
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;

uniform float lineWidth;
uniform vec2 screenSize;

in vec4 outlineVertexColour[];
out vec4 outlineColour;

void main()
{
    vec4 start = gl_in[0].gl_Position;
    vec4 end = gl_in[1].gl_Position;
    vec2 alongScreen = (end.xy / end.w - start.xy / start.w) * screenSize;
    vec2 along = dot(alongScreen, alongScreen) > 0.0 ? normalize(alongScreen) : vec2(1.0, 0.0);
    vec2 offset = vec2(-along.y, along.x) * max(lineWidth, 1.0) / max(screenSize, vec2(1.0));
    outlineColour = outlineVertexColour[0];
    gl_Position = vec4(start.xy + offset * start.w, start.zw);
    EmitVertex();
    gl_Position = vec4(start.xy - offset * start.w, start.zw);
    EmitVertex();
    outlineColour = outlineVertexColour[1];
    gl_Position = vec4(end.xy + offset * end.w, end.zw);
    EmitVertex();
    gl_Position = vec4(end.xy - offset * end.w, end.zw);
    EmitVertex();
    EndPrimitive();
}
