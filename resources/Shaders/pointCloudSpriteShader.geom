// Volume point clouds: each point inside the threshold window becomes a square
// sprite of pointSize pixels facing the viewer; the fragment stages shade it
// as a small sphere.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform vec2 pixelSize;      // one pixel as a fraction of the view (per axis)
uniform int pointSize;       // pixels across
uniform float depthScale;    // shrinks points with their distance behind the centre
uniform vec2 threshold;      // shown intensity window
in CloudVertex {
    vec3 viewPosition;
    float intensity;
    float orientedZ;
} vertexIn[];

out CloudFragment {
    vec2 corner;             // -1..1 across the sprite
    float intensity;
    float orientedZ;
} fragmentIn;

void main()
{
    float value = vertexIn[0].intensity;
    if (value < threshold.x || value > threshold.y)
        return;
    // Nearer points a little larger, farther ones a little smaller.
    float depthFactor = clamp(1.0 + vertexIn[0].viewPosition.z * depthScale, 0.25, 4.0);
    vec2 halfSize = pixelSize * float(max(pointSize, 1)) * depthFactor * gl_in[0].gl_Position.w;
    const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        gl_Position = gl_in[0].gl_Position + vec4(corners[i] * halfSize, 0.0, 0.0);
        fragmentIn.corner = corners[i];
        fragmentIn.intensity = value;
        fragmentIn.orientedZ = vertexIn[0].orientedZ;
        EmitVertex();
    }
    EndPrimitive();
}
