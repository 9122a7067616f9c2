// A line bond as a band "lineWidth" pixels wide between its two ends, so that
// it keeps its weight whatever line widths the platform allows. The lines of
// a double or triple bond stand side by side on the screen. The fragment
// stage learns how far along the line it is, as a fraction and in pixels,
// for its dashes, dots and colour bands; the pixels run evenly across the
// window, as the pattern they measure does.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

in WireVertex {
    vec3 start;
    vec3 end;
    vec4 colourOne;
    vec4 colourTwo;
    vec2 alpha;
    float sideOffset;
    flat int selected;
} wireIn[];

uniform mat4 projectionMatrix;
uniform vec2 screenSize;
uniform float lineWidth;

out WireFragment {
    float along;
    noperspective float alongPixels;
    float alpha;
    flat vec4 colourOne;
    flat vec4 colourTwo;
    flat float width;
    flat int selected;
} wireOut;

// Gap between the lines of a multiple bond, in line widths.
const float kWireSpacing = 2.5;

void main()
{
    vec4 start = projectionMatrix * vec4(wireIn[0].start, 1.0);
    vec4 end = projectionMatrix * vec4(wireIn[0].end, 1.0);
    if (start.w <= 0.0 || end.w <= 0.0)
        return;
    vec2 halfScreen = 0.5 * max(screenSize, vec2(1.0));
    vec2 startPixels = start.xy / start.w * halfScreen;
    vec2 endPixels = end.xy / end.w * halfScreen;
    vec2 alongPixels = endPixels - startPixels;
    float lengthPixels = length(alongPixels);
    if (lengthPixels < 1.0e-3)
        return;
    vec2 across = vec2(-alongPixels.y, alongPixels.x) / lengthPixels;
    float width = max(lineWidth, 1.0);
    vec2 shift = across * (wireIn[0].sideOffset * kWireSpacing * width);
    vec2 halfWidth = across * (0.5 * width);

    vec4 ends[2] = vec4[2](start, end);
    vec2 endPoints[2] = vec2[2](startPixels, endPixels);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            vec2 pixels = endPoints[i] + shift + (j == 0 ? halfWidth : -halfWidth);
            wireOut.along = float(i);
            wireOut.alongPixels = float(i) * lengthPixels;
            wireOut.alpha = wireIn[0].alpha[i];
            wireOut.colourOne = wireIn[0].colourOne;
            wireOut.colourTwo = wireIn[0].colourTwo;
            wireOut.width = width;
            wireOut.selected = wireIn[0].selected;
            gl_Position = vec4(pixels / halfScreen * ends[i].w, ends[i].z, ends[i].w);
            EmitVertex();
        }
    }
    EndPrimitive();
}
