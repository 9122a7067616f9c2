// Unit-cell edges: places the cell-unit end points with the crystal's
// orientation and tells the geometry stage whether the outer face each end
// stands for faces the viewer (the face normals point into the block, so a
// face turned towards the viewer has a normal with negative z).
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 vNormal;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform mat4 rotationMatrix;
uniform vec4 structureCentre;

out CellEdgeVertex {
    float facing; // 1 front face, -1 back face, 0 no face
    float orientedZ;
} vertexOut;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    gl_Position = projectionMatrix * vec4(oriented.xyz - structureCentre.xyz, 1.0);
    float normalLength = length(vNormal);
    float turnedZ = (rotationMatrix * vec4(vNormal, 0.0)).z;
    vertexOut.facing = normalLength > 0.5 ? (turnedZ < 0.0 ? 1.0 : -1.0) : 0.0;
    vertexOut.orientedZ = oriented.z;
}
