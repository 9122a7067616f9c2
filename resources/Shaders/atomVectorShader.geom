// Atom vectors: passes each arrow triangle on with its flat face normal, so
// the facets of the arrow are lit evenly.
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

in VectorVertex {
    vec3 viewPosition;
    vec3 colour;
    float alpha;
    flat int selected;
} vertexIn[];

out VectorFragment {
    vec3 viewPosition;
    flat vec3 normal;
    vec3 colour;
    float alpha;
    flat int selected;
} fragmentOut;

void main()
{
    vec3 normal = normalize(cross(vertexIn[1].viewPosition - vertexIn[0].viewPosition,
                                  vertexIn[2].viewPosition - vertexIn[0].viewPosition));
    for (int i = 0; i < 3; ++i) {
        fragmentOut.viewPosition = vertexIn[i].viewPosition;
        fragmentOut.normal = normal;
        fragmentOut.colour = vertexIn[i].colour;
        fragmentOut.alpha = vertexIn[i].alpha;
        fragmentOut.selected = vertexIn[i].selected;
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
