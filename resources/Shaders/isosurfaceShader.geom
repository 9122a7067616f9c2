// Isosurface triangles passed on whole; a vertex without a normal takes the
// triangle's own.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

in SurfaceVertex {
    vec3 viewPosition;
    vec3 viewNormal;
    float value;
    flat int flag;
    float orientedZ;
} vertexIn[];

out SurfaceFragment {
    vec3 viewNormal;
    float value;
    flat int flag;
    float orientedZ;
} fragmentIn;

void main()
{
    vec3 faceNormal = cross(vertexIn[1].viewPosition - vertexIn[0].viewPosition,
                            vertexIn[2].viewPosition - vertexIn[0].viewPosition);
    for (int i = 0; i < 3; ++i) {
        gl_Position = gl_in[i].gl_Position;
        fragmentIn.viewNormal = length(vertexIn[i].viewNormal) > 0.0 ? vertexIn[i].viewNormal : faceNormal;
        fragmentIn.value = vertexIn[i].value;
        fragmentIn.flag = vertexIn[i].flag;
        fragmentIn.orientedZ = vertexIn[i].orientedZ;
        EmitVertex();
    }
    EndPrimitive();
}
