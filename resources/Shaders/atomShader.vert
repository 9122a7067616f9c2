// Sphere impostors on the 4.1 path: transform feedback has already put each
// record's centre in view coordinates ("vAtomOrigin") and its faded opacity
// in "vDepthAlpha"; the radius rule of the structure's model type is applied
// here. Attributes are found by name.
in vec3 vPosition; // the point prefab's vertex, (0, 0, 0)
in vec4 vAtomColor;
in float vAtomRadius;
in int vSphereStyle;
in int vSelected;
in float vDepthAlpha;
in vec3 vAtomOrigin;

uniform float atomScale;
uniform float minimumRadius;
uniform int ellipsoidSpheres;
uniform float ellipsoidSphereRadius;

out AtomVertex {
    vec3 centre;
    float radius;
    vec4 colour;
    flat int style;
    flat int selected;
} vertexOut;

void main()
{
    vertexOut.centre = vAtomOrigin + vPosition;
    float radius = ellipsoidSpheres != 0 ? ellipsoidSphereRadius : vAtomRadius * atomScale;
    vertexOut.radius = max(radius, minimumRadius);
    vertexOut.colour = vec4(vAtomColor.rgb, vAtomColor.a * clamp(vDepthAlpha, 0.0, 1.0));
    vertexOut.style = vSphereStyle;
    vertexOut.selected = vSelected;
    gl_Position = vec4(vertexOut.centre, 1.0);
}
