// Widens each outline line to a band "lineWidth" pixels across, so that the
// outline keeps its weight whatever line widths the platform allows.
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;

in OutlineVertex {
    float alpha;
    flat int selected;
} outlineIn[];

uniform vec2 pixelSize; // one pixel as a fraction of half the viewport
uniform float lineWidth;

out OutlineFragment {
    float alpha;
    flat int selected;
} outlineOut;

void main()
{
    vec4 start = gl_in[0].gl_Position;
    vec4 end = gl_in[1].gl_Position;
    if (start.w <= 0.0 || end.w <= 0.0)
        return;
    vec2 startPoint = start.xy / start.w;
    vec2 endPoint = end.xy / end.w;
    vec2 pixel = max(pixelSize, vec2(1.0e-6));
    vec2 alongPixels = (endPoint - startPoint) / pixel;
    if (dot(alongPixels, alongPixels) < 1.0e-6)
        return;
    vec2 across = normalize(vec2(-alongPixels.y, alongPixels.x));
    vec2 halfWidth = across * 0.5 * max(lineWidth, 1.0) * pixel;
    vec4 ends[2] = vec4[2](start, end);
    vec2 points[2] = vec2[2](startPoint, endPoint);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            outlineOut.alpha = outlineIn[i].alpha;
            outlineOut.selected = outlineIn[i].selected;
            vec2 point = points[i] + (j == 0 ? halfWidth : -halfWidth);
            gl_Position = vec4(point * ends[i].w, ends[i].zw);
            EmitVertex();
        }
    }
    EndPrimitive();
}
