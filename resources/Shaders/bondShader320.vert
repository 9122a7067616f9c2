// Solid bonds on the 3.2 path: single bonds and each line of a double or
// triple bond (its side offset is in the record), in one colour, or compiled
// with TQ_BOND_BANDS 2 in the two atoms' colours, one for each half, or with
// TQ_BOND_BANDS 9 striped in the two colours. The records are
// read as built (stored coordinates), so the structure's orientation, where
// the bond leaves its atoms' spheres and the depth-faded opacity are worked
// out here for each vertex of the unit cylinder (radius 1 along y, end A at
// y = -1, end B at y = +1), which the record's rotation turns onto the bond.
#ifdef TQ_PULLED_RECORDS
// The pulled form draws the view-facing strip without instancing: each vertex
// reads its bond's record (42 words, laid out as BondInstanceRec) from the
// record buffer's texture into the values the instanced form takes as inputs.
uniform usamplerBuffer pulledRecords;
uniform int pulledWordBase;
uniform vec3 pulledCorners[6];
// The word of the atom radii the model type reads: the spheres' or the ellipsoids'.
uniform int pulledRadiiWord;

vec3 vPosition;
vec3 vBondEndOne;
vec3 vBondEndTwo;
vec2 vBondOffset;
vec3 vBondingPlane;
mat3 vBondRotationMatrix;
vec2 vAtomRadii;
float vSegmentLength;
ivec2 vBondStyle;
vec4 vBondColorOne;
vec4 vBondColorTwo;
float vBondRadius;

const int kPulledCorners = 6;
const int kPulledRecordWords = 42;

uint pulledWord(int record, int word)
{
    return texelFetch(pulledRecords, record * kPulledRecordWords + word - pulledWordBase).r;
}

float pulledFloat(int record, int word)
{
    return uintBitsToFloat(pulledWord(record, word));
}

vec2 pulledVec2(int record, int word)
{
    return vec2(pulledFloat(record, word), pulledFloat(record, word + 1));
}

vec3 pulledVec3(int record, int word)
{
    return vec3(pulledFloat(record, word), pulledFloat(record, word + 1), pulledFloat(record, word + 2));
}

void loadPulledRecord()
{
    int record = gl_VertexID / kPulledCorners;
    vPosition = pulledCorners[gl_VertexID - record * kPulledCorners];
    vBondEndOne = pulledVec3(record, 0);
    vBondEndTwo = pulledVec3(record, 3);
    vBondColorOne = vec4(pulledVec3(record, 6), 1.0);
    vBondColorTwo = vec4(pulledVec3(record, 9), 1.0);
    vAtomRadii = pulledVec2(record, pulledRadiiWord);
    // The style and selection are integers: their bits as stored.
    vBondStyle = ivec2(int(pulledWord(record, 16)), int(pulledWord(record, 17)));
    vBondOffset = pulledVec2(record, 18);
    vBondRotationMatrix = mat3(pulledVec3(record, 20), pulledVec3(record, 23), pulledVec3(record, 26));
    vBondingPlane = pulledVec3(record, 29);
    vSegmentLength = pulledFloat(record, 32);
    vBondRadius = pulledFloat(record, 33);
}
#else
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 vBondEndOne;
layout(location = 2) in vec3 vBondEndTwo;
layout(location = 3) in vec2 vBondOffset; // side offset of this line (0, +1, -1), centre of the piece
layout(location = 4) in vec3 vBondingPlane; // unit direction of the side offsets (reference frame)
layout(location = 5) in mat3 vBondRotationMatrix;
layout(location = 9) in vec2 vAtomRadii;
layout(location = 10) in float vSegmentLength;
layout(location = 11) in ivec2 vBondStyle; // style, selected
layout(location = 12) in vec4 vBondColorOne;
layout(location = 13) in vec4 vBondColorTwo;
layout(location = 14) in float vBondRadius;
#endif

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform mat4 rotationMatrix;
uniform vec4 structureCentre;
uniform float atomScale;
uniform float minimumRadius;
uniform int endCaps;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

#ifdef TQ_BOND_RAY_CAST
// The ray-cast form: one point a bond, whose piece (its ends on the axis in
// the coordinates the projection takes, its radius there, the faded opacity
// at each end) the geometry stage covers with a quad.
out BondRayCastVertex {
    vec3 start;
    vec3 end;
    float radius;
    vec2 alphas;
    vec4 colourOne;
    vec4 colourTwo;
    flat int bands;
    flat int selected;
} rayCastOut;
#else
out BondFragment {
    vec3 normal;
    float along;
    float alpha;
    flat vec4 colourOne;
    flat vec4 colourTwo;
    flat int bands;
    flat int selected;
} bondOut;
#endif

// Colour bands along the bond: one colour (1), the two atoms' halves (2), or stripes (9).
#ifndef TQ_BOND_BANDS
#define TQ_BOND_BANDS 1
#endif
const int kBands = TQ_BOND_BANDS;
// Distance between the axes of neighbouring lines of a double or triple
// bond, in line radii.
const float kMultipleBondSpacing = 2.5;

float fadedOpacity(float depth)
{
    if (depth <= depthProfile[0].x)
        return depthProfile[0].y;
    for (int i = 1; i < TQ_DEPTH_PROFILE_POINTS; ++i) {
        vec2 from = depthProfile[i - 1];
        vec2 to = depthProfile[i];
        if (depth <= to.x) {
            float span = to.x - from.x;
            return span > 0.0 ? mix(from.y, to.y, (depth - from.x) / span) : to.y;
        }
    }
    return depthProfile[TQ_DEPTH_PROFILE_POINTS - 1].y;
}

// How far along the axis the bond starts inside an atom's drawn sphere so
// that its rim, reach from the axis, lies on or inside the sphere.
float cutBack(float atomRadius, float reach)
{
    float drawn = atomRadius > 0.0 ? max(atomRadius * atomScale, minimumRadius) : 0.0;
    return sqrt(max(drawn * drawn - reach * reach, 0.0));
}

// The strip of a bond too thin on the screen for its facets to show carries
// z = 2 in its vertices (the unit cylinder's lie within 1): x runs across the
// silhouette, y along the bond. Its edges lie on the silhouette and its
// middle on the cylinder's front, facing the viewer, with the normals the
// cylinder has there.
const float kViewFacingStripAbove = 1.5;

bool isViewFacingStripCorner(vec3 unit)
{
#ifdef TQ_PULLED_RECORDS
    // The pulled form draws nothing else.
    return true;
#else
    return unit.z > kViewFacingStripAbove;
#endif
}

void placeViewFacingStrip(vec3 unit, float radius, float halfLength, vec3 centre, out vec3 oriented, out vec3 normal)
{
    mat3 turn = mat3(rotationMatrix) * mat3(vBondRotationMatrix);
    vec3 along = turn * vec3(0.0, halfLength, 0.0);
    // The view's own scale applies across the bond as along it.
    float crossRadius = radius * length(turn * vec3(1.0, 0.0, 0.0));
    const vec3 towardsViewer = vec3(0.0, 0.0, 1.0);
    // A bond seen end on has no silhouette direction of its own.
    vec3 axis = turn * vec3(0.0, 1.0, 0.0);
    vec3 across = cross(axis, towardsViewer);
    float acrossLength = length(across);
    across = acrossLength > 1e-4 * length(axis) ? across / acrossLength : normalize(turn * vec3(1.0, 0.0, 0.0));
    float front = 1.0 - abs(unit.x);
    // The end caps show beyond the ends as far as the bond points towards
    // the viewer (edge on, not at all).
    vec3 axisUnit = normalize(axis);
    vec3 capReach = axisUnit * (sign(unit.y) * crossRadius * abs(axisUnit.z));
    vec3 offset = along * unit.y + capReach + across * (unit.x * crossRadius) + towardsViewer * (front * crossRadius);
    oriented = centre + (rotationMatrix * vec4(0.0, 0.0, 0.0, 1.0)).xyz + offset;
    normal = across * unit.x + towardsViewer * front;
}

// The drawn piece of the bond: the centre of the piece on its axis (for a
// line of a double or triple bond, its own axis), its half length along the
// bond and its radius, in the structure's oriented coordinates.
struct BondPiece {
    vec3 centre;
    float halfLength;
    float radius;
};

BondPiece bondPiece()
{
    vec3 endA = (orientationMatrix * vec4(vBondEndOne, 1.0)).xyz;
    vec3 endB = (orientationMatrix * vec4(vBondEndTwo, 1.0)).xyz;
    float fullLength = length(endB - endA);
    vec3 axis = fullLength > 0.0 ? (endB - endA) / fullLength : vec3(0.0, 1.0, 0.0);
    float radius = vBondRadius;
    float sideReach = abs(vBondOffset.x) * kMultipleBondSpacing * radius;
    float startCut = cutBack(vAtomRadii.x, sideReach + radius);
    float endCut = cutBack(vAtomRadii.y, sideReach + radius);
    float visible = max(fullLength - startCut - endCut, 0.0);
    vec3 side = vBondOffset.x * kMultipleBondSpacing * radius * (mat3(rotationMatrix) * vBondingPlane);
    BondPiece piece;
    piece.centre = endA + axis * (startCut + visible * vBondOffset.y) + side;
    piece.halfLength = 0.5 * visible * vSegmentLength;
    piece.radius = radius;
    return piece;
}

float opacityAtDepth(float z)
{
    if (isDepthFading == 0 || maxDim <= 0.0)
        return 1.0;
    return clamp(fadedOpacity(clamp((z - furthestZ) / maxDim, 0.0, 1.0)), 0.0, 1.0);
}

#ifdef TQ_BOND_RAY_CAST
void main()
{
    BondPiece piece = bondPiece();
    mat3 turn = mat3(rotationMatrix) * mat3(vBondRotationMatrix);
    vec3 halfAxis = turn * vec3(0.0, piece.halfLength, 0.0);
    vec3 centre = piece.centre + (rotationMatrix * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec3 start = centre - halfAxis;
    vec3 end = centre + halfAxis;
    rayCastOut.alphas = vec2(opacityAtDepth(start.z), opacityAtDepth(end.z));
    rayCastOut.start = start - structureCentre.xyz;
    rayCastOut.end = end - structureCentre.xyz;
    // The view's own scale applies across the bond as along it.
    rayCastOut.radius = piece.radius * length(turn * vec3(1.0, 0.0, 0.0));
    rayCastOut.colourOne = vBondColorOne;
    rayCastOut.colourTwo = vBondColorTwo;
    rayCastOut.bands = kBands;
    rayCastOut.selected = vBondStyle.y;
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
#else
void main()
{
#ifdef TQ_PULLED_RECORDS
    loadPulledRecord();
#endif
    BondPiece piece = bondPiece();
    vec3 unit = vPosition;
    vec3 oriented;
    if (isViewFacingStripCorner(unit)) {
        placeViewFacingStrip(unit, piece.radius, piece.halfLength, piece.centre, oriented, bondOut.normal);
    } else {
        vec3 scaled = vec3(unit.x * piece.radius, unit.y * piece.halfLength, unit.z * piece.radius);
        vec4 turned = rotationMatrix * vec4(mat3(vBondRotationMatrix) * scaled, 1.0);
        oriented = piece.centre + turned.xyz;
        vec3 localNormal = endCaps != 0 ? vec3(0.0, sign(unit.y), 0.0) : vec3(unit.x, 0.0, unit.z);
        bondOut.normal = mat3(rotationMatrix) * mat3(vBondRotationMatrix) * localNormal;
    }
    bondOut.along = 0.5 + 0.5 * unit.y;
    bondOut.alpha = opacityAtDepth(oriented.z);
    bondOut.colourOne = vBondColorOne;
    bondOut.colourTwo = vBondColorTwo;
    bondOut.bands = kBands;
    bondOut.selected = vBondStyle.y;
    gl_Position = projectionMatrix * vec4(oriented - structureCentre.xyz, 1.0);
}
#endif
