// The surface of a solid bond drawn ray-cast, for the solid bonds' fragment
// stage in its ray-cast form: where the view ray through this fragment first
// meets the bond's piece, the cylinder of its radius between the piece's
// ends, closed by flat discs. Its normal, how far along the piece it lies (0 at the start,
// 1 at the end), the faded opacity there and its window depth.
in BondRayCastFragment {
    vec3 viewPoint;
    flat vec3 start;
    flat vec3 end;
    flat float radius;
    flat vec2 alphas;
} rayCastIn;

uniform mat4 projectionMatrix;
uniform vec4 viewEye;

// Where the ray start + t direction (unit direction, relative to the piece's
// start) crosses the plane of the disc `reach` along the unit axis: nearer
// than `nearest` and within the radius, it becomes the nearest meeting.
void meetDisc(vec3 origin, vec3 direction, vec3 axis, float reach, float outward, inout float nearest,
              inout vec3 normal, inout float along, float pieceLength)
{
    float directionAlong = dot(direction, axis);
    if (directionAlong == 0.0)
        return;
    float t = (reach - dot(origin, axis)) / directionAlong;
    vec3 fromCentre = origin + t * direction - axis * reach;
    if (t < nearest && dot(fromCentre, fromCentre) <= rayCastIn.radius * rayCastIn.radius) {
        nearest = t;
        normal = outward * axis;
        along = reach / pieceLength;
    }
}

bool bondRayCastSurface(out vec3 normal, out float along, out float alpha, out float depth)
{
    // The ray starts at the quad's point, beside the piece: measured from
    // the eye, the piece's radius would drown in the rounding of its distance.
    bool perspective = viewEye.w != 0.0;
    vec3 rayStart = rayCastIn.viewPoint;
    vec3 fromEye = rayStart - viewEye.xyz;
    vec3 direction = normalize(perspective ? fromEye : viewEye.xyz);
    vec3 piece = rayCastIn.end - rayCastIn.start;
    float pieceLength = length(piece);
    if (!(pieceLength > 0.0))
        return false;
    vec3 axis = piece / pieceLength;
    vec3 origin = rayStart - rayCastIn.start;
    // The side, from the parts of the ray across the axis: |o + t d| = r there.
    vec3 directionAcross = direction - dot(direction, axis) * axis;
    vec3 originAcross = origin - dot(origin, axis) * axis;
    float a = dot(directionAcross, directionAcross);
    float halfB = dot(directionAcross, originAcross);
    float c = dot(originAcross, originAcross) - rayCastIn.radius * rayCastIn.radius;
    float nearest = 1.0e30;
    normal = vec3(0.0, 0.0, 1.0);
    along = 0.0;
    float discriminant = halfB * halfB - a * c;
    if (a > 0.0 && discriminant >= 0.0) {
        float t = (-halfB - sqrt(discriminant)) / a;
        float reach = dot(origin + t * direction, axis);
        if (reach >= 0.0 && reach <= pieceLength) {
            nearest = t;
            along = reach / pieceLength;
            normal = (originAcross + t * directionAcross) / rayCastIn.radius;
        }
    }
    meetDisc(origin, direction, axis, 0.0, -1.0, nearest, normal, along, pieceLength);
    meetDisc(origin, direction, axis, pieceLength, 1.0, nearest, normal, along, pieceLength);
    // Under perspective only what lies in front of the eye shows.
    if (nearest >= 1.0e30 || (perspective && nearest <= -length(fromEye)))
        return false;
    vec4 clip = projectionMatrix * vec4(rayStart + nearest * direction, 1.0);
    depth = 0.5 * clip.z / clip.w + 0.5;
    if (depth < 0.0 || depth > 1.0)
        return false;
    alpha = mix(rayCastIn.alphas.x, rayCastIn.alphas.y, along);
    return true;
}
