// Polyhedron frames: the edge line pairs placed like the faces. An edge of a
// translucent polyhedron carries the normal of its face group, which tells
// whether the edge lies on the side facing the viewer.
layout(location = 0) in vec3 vPosition;
in vec3 color;
in float selected;
in vec3 edgeNormal;

uniform mat4 projectionMatrix;
uniform mat4 orientationMatrix;
uniform mat4 rotationMatrix;
uniform vec4 structureCentre;

out EdgeVertex {
    vec3 colour;
    float selected;
    float orientedZ;
    float facesViewer;
} vertexOut;

void main()
{
    vec4 oriented = orientationMatrix * vec4(vPosition, 1.0);
    gl_Position = projectionMatrix * vec4(oriented.xyz - structureCentre.xyz, 1.0);
    vertexOut.colour = color;
    vertexOut.selected = selected;
    vertexOut.orientedZ = oriented.z;
    // Edges without a group normal count as facing the viewer.
    vec3 turned = (rotationMatrix * vec4(edgeNormal, 0.0)).xyz;
    vertexOut.facesViewer = dot(edgeNormal, edgeNormal) == 0.0 || turned.z >= 0.0 ? 1.0 : 0.0;
}
