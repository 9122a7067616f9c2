// "Pattern Shaded" polyhedron faces: adds to each fan triangle a stripe
// coordinate that runs across the whole face, perpendicular to the face's
// first edge, so that the stripes of a face's triangles line up. The face and
// its first two vertices are read from the face-offset and face-vertex
// textures; without them the triangle's own loop edge stands in.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

uniform mat4 orientationMatrix;
uniform vec4 structureCentre;
uniform samplerBuffer faceVertices;
uniform isamplerBuffer faceOffsets;

in PolyVertex {
    vec3 viewPosition;
    vec3 viewNormal;
    vec3 colour;
    float selected;
    float orientedZ;
} vertexIn[];

out StripedFragment {
    vec3 viewNormal;
    vec3 colour;
    float selected;
    float orientedZ;
    float stripeCoordinate;
} fragmentIn;

vec3 viewPositionOf(vec3 fractional)
{
    return (orientationMatrix * vec4(fractional, 1.0)).xyz - structureCentre.xyz;
}

// Face f holds triangles offsets[f] - f to offsets[f + 1] - f - 2: the
// offsets count each face's centre vertex, the triangles do not.
int faceOfTriangle(int triangle, int faceCount)
{
    int low = 0;
    int high = faceCount - 1;
    while (low < high) {
        int middle = (low + high + 1) / 2;
        if (texelFetch(faceOffsets, middle).r - middle <= triangle)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

void main()
{
    vec3 firstVertex = vertexIn[0].viewPosition;
    vec3 firstEdge = vertexIn[1].viewPosition - vertexIn[0].viewPosition;
    int faceCount = textureSize(faceOffsets) - 1;
    if (faceCount > 0) {
        int firstOfFace = texelFetch(faceOffsets, faceOfTriangle(gl_PrimitiveIDIn, faceCount)).r;
        firstVertex = viewPositionOf(texelFetch(faceVertices, firstOfFace).xyz);
        firstEdge = viewPositionOf(texelFetch(faceVertices, firstOfFace + 1).xyz) - firstVertex;
    }
    vec3 faceNormal = cross(vertexIn[1].viewPosition - vertexIn[0].viewPosition,
                            vertexIn[2].viewPosition - vertexIn[0].viewPosition);
    vec3 across = cross(faceNormal, firstEdge);
    across = dot(across, across) > 0.0 ? normalize(across) : vec3(0.0, 1.0, 0.0);
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        fragmentIn.viewNormal = vertexIn[i].viewNormal;
        fragmentIn.colour = vertexIn[i].colour;
        fragmentIn.selected = vertexIn[i].selected;
        fragmentIn.orientedZ = vertexIn[i].orientedZ;
        fragmentIn.stripeCoordinate = dot(vertexIn[i].viewPosition - firstVertex, across);
        EmitVertex();
    }
    EndPrimitive();
}
