// An atom label's quad. Its anchor lies "clearance" Angstrom from the atom
// centre in the label's screen direction, and the label's image stands on
// the far side of the anchor in that direction (centred on it for a zero
// direction). Its size on the screen is its texel size in the atlas times
// "pixelSize", over "glyphScale" when the atlas had to shrink the glyphs.
// Only the depth is taken from a point lifted towards the viewer, so the
// label is not buried in its own atom (or, for a polyhedron's central atom,
// in the polyhedron).
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 projectionMatrix;
uniform sampler2D labelTexture;
uniform vec2 pixelSize;
uniform float glyphScale;
uniform vec2 labelPosition;
uniform int manualPosition;
uniform float atomScale;
uniform float minimumRadius;
uniform int polyhedralDepth;

in LabelVertex {
    vec3 location;
    vec4 texCoords;
    vec3 directionClearance;
    float radius;
    float alpha;
} labelIn[];

out LabelFragment {
    vec2 texCoords;
    float alpha;
} labelOut;

void main()
{
    vec4 rectangle = labelIn[0].texCoords;
    vec2 texels = abs(rectangle.zw - rectangle.xy) * vec2(textureSize(labelTexture, 0));
    if (texels.x <= 0.0 || texels.y <= 0.0)
        return;

    vec2 direction = manualPosition != 0 ? labelPosition : labelIn[0].directionClearance.xy;
    float clearance = max(labelIn[0].directionClearance.z, 0.0);
    vec3 location = labelIn[0].location;
    vec4 anchor = projectionMatrix * vec4(location + vec3(direction * clearance, 0.0), 1.0);

    float radius = labelIn[0].radius;
    float lift = polyhedralDepth != 0 ? max(radius, 0.0) : max(radius * atomScale, minimumRadius);
    lift = max(lift, clearance);
    vec4 lifted = projectionMatrix * vec4(location + vec3(0.0, 0.0, lift), 1.0);
    float depth = lifted.w != 0.0 ? lifted.z / lifted.w : anchor.z / anchor.w;

    vec2 size = texels * pixelSize / max(glyphScale, 1.0e-3);
    vec2 centre = anchor.xy / anchor.w + 0.5 * size * direction;
    vec2 corners[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));
    for (int i = 0; i < 4; ++i) {
        vec2 fraction = corners[i] + 0.5;
        // v runs downwards in the atlas: the top of the quad takes the top-left v.
        labelOut.texCoords = vec2(mix(rectangle.x, rectangle.z, fraction.x), mix(rectangle.w, rectangle.y, fraction.y));
        labelOut.alpha = labelIn[0].alpha;
        gl_Position = vec4(centre + corners[i] * size, depth, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
