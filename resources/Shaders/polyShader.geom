// Polyhedron faces, one fan triangle at a time: passes the vertices on, with
// the triangle's own normal in place of the vertex normals when flat shading
// is asked for.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

uniform int flatShaded;

in PolyVertex {
    vec3 viewPosition;
    vec3 viewNormal;
    vec3 colour;
    float selected;
    float orientedZ;
} vertexIn[];

out PolyFragment {
    vec3 viewPosition;
    vec3 viewNormal;
    vec3 colour;
    float selected;
    float orientedZ;
} fragmentIn;

void main()
{
    vec3 triangleNormal = cross(vertexIn[1].viewPosition - vertexIn[0].viewPosition,
                                vertexIn[2].viewPosition - vertexIn[0].viewPosition);
    // Keep the outward sense the buffers give, whatever the loop's winding.
    if (dot(triangleNormal, vertexIn[0].viewNormal) < 0.0)
        triangleNormal = -triangleNormal;
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        fragmentIn.viewPosition = vertexIn[i].viewPosition;
        fragmentIn.viewNormal = flatShaded != 0 ? triangleNormal : vertexIn[i].viewNormal;
        fragmentIn.colour = vertexIn[i].colour;
        fragmentIn.selected = vertexIn[i].selected;
        fragmentIn.orientedZ = vertexIn[i].orientedZ;
        EmitVertex();
    }
    EndPrimitive();
}
