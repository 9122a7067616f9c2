// Solid bonds drawn ray-cast: turns each bond's point into a quad facing the
// viewer that covers its piece's silhouette, end discs included. The fragment
// stage finds where the view ray through each of its fragments meets the
// piece (_bondRayCast.glsl) and shades it in the style's look.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

in BondRayCastVertex {
    vec3 start;
    vec3 end;
    float radius;
    vec2 alphas;
    vec4 colourOne;
    vec4 colourTwo;
    flat int bands;
    flat int selected;
} vertexIn[];

uniform mat4 projectionMatrix;
// Where the view rays come from, in the coordinates the projection takes:
// the eye (w 1) under perspective, the direction into the screen (w 0) otherwise.
uniform vec4 viewEye;

out BondFragment {
    vec3 normal;
    float along;
    float alpha;
    flat vec4 colourOne;
    flat vec4 colourTwo;
    flat int bands;
    flat int selected;
} bondOut;

out BondRayCastFragment {
    vec3 viewPoint;
    flat vec3 start;
    flat vec3 end;
    flat float radius;
    flat vec2 alphas;
} rayCastOut;

// A little more than the silhouette needs, for rounding.
const float kCoverMargin = 1.05;

// How far from an end its disc can reach on the screen, in the plane facing
// the eye through that end: under perspective a sphere of the radius about
// the end shows a little wider than the radius.
float coverRadius(vec3 end, float radius)
{
    if (viewEye.w == 0.0)
        return radius * kCoverMargin;
    float distanceToEye = length(viewEye.xyz - end);
    float reach = distanceToEye > radius ? distanceToEye / sqrt(distanceToEye * distanceToEye - radius * radius) : 4.0;
    return radius * min(reach, 4.0) * kCoverMargin;
}

void emitCorner(vec3 point)
{
    rayCastOut.viewPoint = point;
    gl_Position = projectionMatrix * vec4(point, 1.0);
    EmitVertex();
}

void main()
{
    float radius = vertexIn[0].radius;
    if (!(radius > 0.0))
        return;
    vec3 start = vertexIn[0].start;
    vec3 end = vertexIn[0].end;
    vec3 middle = 0.5 * (start + end);
    vec3 towardsEye = normalize(viewEye.w != 0.0 ? viewEye.xyz - middle : -viewEye.xyz);
    // Across the piece and along it as the eye sees it; a piece seen end on
    // takes any direction across.
    vec3 axis = end - start;
    vec3 across = cross(axis, towardsEye);
    if (dot(across, across) <= 1.0e-12 * max(dot(axis, axis), 1.0e-30)) {
        vec3 helper = abs(towardsEye.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0);
        across = cross(helper, towardsEye);
    }
    across = normalize(across);
    vec3 along = cross(towardsEye, across);
    float startReach = coverRadius(start, radius);
    float endReach = coverRadius(end, radius);

    bondOut.normal = towardsEye;
    bondOut.along = 0.0;
    bondOut.alpha = 1.0;
    bondOut.colourOne = vertexIn[0].colourOne;
    bondOut.colourTwo = vertexIn[0].colourTwo;
    bondOut.bands = vertexIn[0].bands;
    bondOut.selected = vertexIn[0].selected;
    rayCastOut.start = start;
    rayCastOut.end = end;
    rayCastOut.radius = radius;
    rayCastOut.alphas = vertexIn[0].alphas;
    emitCorner(start - (along + across) * startReach);
    emitCorner(start - (along - across) * startReach);
    emitCorner(end + (along - across) * endReach);
    emitCorner(end + (along + across) * endReach);
    EndPrimitive();
}
