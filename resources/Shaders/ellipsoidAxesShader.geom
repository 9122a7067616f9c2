// Principal axes of ellipsoids, both paths: each segment becomes a band
// "lineWidth" pixels wide on the screen (core profiles draw no wide lines).
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;

uniform vec2 pixelSize;
uniform float lineWidth;

in AxisVertex {
    vec3 colour;
    float fade;
} vertexIn[];

out AxisFragment {
    vec3 colour;
    float fade;
} axisOut;

void main()
{
    vec4 from = gl_in[0].gl_Position;
    vec4 to = gl_in[1].gl_Position;
    vec2 along = (to.xy / to.w - from.xy / from.w) / max(pixelSize, vec2(1.0e-6));
    along = dot(along, along) > 0.0 ? normalize(along) : vec2(1.0, 0.0);
    vec2 halfWidth = vec2(-along.y, along.x) * max(lineWidth, 1.0) * pixelSize;
    for (int end = 0; end < 2; ++end) {
        vec4 centre = gl_in[end].gl_Position;
        for (int side = -1; side <= 1; side += 2) {
            gl_Position = vec4(centre.xy + float(side) * halfWidth * centre.w, centre.zw);
            axisOut.colour = vertexIn[end].colour;
            axisOut.fade = vertexIn[end].fade;
            EmitVertex();
        }
    }
    EndPrimitive();
}
