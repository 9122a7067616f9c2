// Widens each line to a band lineWidth pixels across, so that the outline
// keeps its weight whatever line widths the platform allows.
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;

uniform vec2 screenSize;
uniform float lineWidth;

void main()
{
    vec4 start = gl_in[0].gl_Position;
    vec4 end = gl_in[1].gl_Position;
    vec2 startPoint = start.xy / start.w;
    vec2 endPoint = end.xy / end.w;
    vec2 alongPixels = (endPoint - startPoint) * screenSize;
    if (dot(alongPixels, alongPixels) < 1e-12)
        alongPixels = vec2(1.0, 0.0);
    vec2 acrossPixels = normalize(vec2(-alongPixels.y, alongPixels.x));
    // Half the width in pixels, as a distance in normalised device coordinates.
    vec2 halfWidth = acrossPixels * lineWidth / max(screenSize, vec2(1.0));

    gl_Position = vec4((startPoint + halfWidth) * start.w, start.zw);
    EmitVertex();
    gl_Position = vec4((startPoint - halfWidth) * start.w, start.zw);
    EmitVertex();
    gl_Position = vec4((endPoint + halfWidth) * end.w, end.zw);
    EmitVertex();
    gl_Position = vec4((endPoint - halfWidth) * end.w, end.zw);
    EmitVertex();
    EndPrimitive();
}
