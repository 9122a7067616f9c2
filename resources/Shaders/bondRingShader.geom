// Copies each segment of the unit circle to every ring position along the
// bond, evenly from end A (y = -1) to end B (y = +1), and widens it to a band
// "lineWidth" pixels across. The cylinder hides the far half of each ring.
layout(lines_adjacency) in;
layout(triangle_strip, max_vertices = 40) out;

in RingVertex {
    vec3 unit;
    flat vec3 centre;
    flat mat3 frame;
    flat vec3 shape;
    flat vec2 alpha;
    flat int selected;
} ringIn[];

uniform mat4 projectionMatrix;
uniform vec2 pixelSize; // one pixel as a fraction of half the viewport
uniform float lineWidth;

out RingFragment {
    float alpha;
    flat int selected;
} ringOut;

const int kMostRings = 10;

void main()
{
    int rings = min(int(ringIn[0].shape.z + 0.5), kMostRings);
    float halfLength = ringIn[0].shape.x;
    float ringRadius = ringIn[0].shape.y;
    if (rings <= 0 || ringRadius <= 0.0)
        return;
    vec2 pixel = max(pixelSize, vec2(1.0e-6));
    for (int ring = 0; ring < rings; ++ring) {
        float y = rings > 1 ? -1.0 + 2.0 * float(ring) / float(rings - 1) : 0.0;
        vec4 ends[2];
        for (int k = 0; k < 2; ++k) {
            vec3 unit = ringIn[k + 1].unit;
            vec3 local = vec3(unit.x * ringRadius, y * halfLength, unit.z * ringRadius);
            ends[k] = projectionMatrix * vec4(ringIn[0].centre + ringIn[0].frame * local, 1.0);
        }
        if (ends[0].w <= 0.0 || ends[1].w <= 0.0)
            continue;
        vec2 startPoint = ends[0].xy / ends[0].w;
        vec2 endPoint = ends[1].xy / ends[1].w;
        vec2 alongPixels = (endPoint - startPoint) / pixel;
        if (dot(alongPixels, alongPixels) < 1.0e-8)
            continue;
        vec2 across = normalize(vec2(-alongPixels.y, alongPixels.x));
        vec2 halfWidth = across * 0.5 * max(lineWidth, 1.0) * pixel;
        float alpha = mix(ringIn[0].alpha.x, ringIn[0].alpha.y, 0.5 + 0.5 * y);
        vec2 points[2] = vec2[2](startPoint, endPoint);
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                ringOut.alpha = alpha;
                ringOut.selected = ringIn[0].selected;
                gl_Position = vec4((points[i] + (j == 0 ? halfWidth : -halfWidth)) * ends[i].w, ends[i].zw);
                EmitVertex();
            }
        }
        EndPrimitive();
    }
}
