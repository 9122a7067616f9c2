// Where a surface triangle crosses the plane through planePosition with
// normal planeNormal (view coordinates, centre taken off), one line segment:
// the two points at which its edges change side. Triangles that stay on one
// side, or only touch the plane, give nothing.
layout(triangles) in;
layout(line_strip, max_vertices = 2) out;

uniform vec3 planeNormal;
uniform vec3 planePosition;

in IsolineVertex {
    vec3 viewPosition;
    float orientedZ;
} vertexIn[];

out IsolineFragment {
    float orientedZ;
} fragmentIn;

void main()
{
    float side[3];
    for (int i = 0; i < 3; ++i)
        side[i] = dot(vertexIn[i].viewPosition - planePosition, planeNormal);
    int emitted = 0;
    for (int i = 0; i < 3 && emitted < 2; ++i) {
        int j = (i + 1) % 3;
        // An edge crosses when its ends lie strictly on opposite sides, or
        // its first end lies on the plane and the second does not.
        bool crosses = (side[i] < 0.0 && side[j] > 0.0) || (side[i] > 0.0 && side[j] < 0.0) ||
                       (side[i] == 0.0 && side[j] != 0.0);
        if (!crosses)
            continue;
        float t = side[i] / (side[i] - side[j]);
        gl_Position = mix(gl_in[i].gl_Position, gl_in[j].gl_Position, t);
        fragmentIn.orientedZ = mix(vertexIn[i].orientedZ, vertexIn[j].orientedZ, t);
        EmitVertex();
        ++emitted;
    }
    if (emitted == 2)
        EndPrimitive();
}
