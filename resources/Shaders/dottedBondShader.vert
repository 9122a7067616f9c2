// One sphere of a dotted bond on the 4.1 path: the transform-feedback pass
// has put its centre in view coordinates (from the centre of the view) and
// its depth-faded opacity in the record; its radius is the thin bond radius.
layout(location = 0) in vec3 vSphereLocation;
layout(location = 1) in vec3 vSphereColor;
layout(location = 2) in ivec2 vBondStyle; // style, selected
layout(location = 3) in float vDepthFadingAlpha;

uniform float bondThinRadius;

out AtomVertex {
    vec3 centre;
    float radius;
    vec4 colour;
    flat int style;
    flat int selected;
} vertexOut;

void main()
{
    vertexOut.centre = vSphereLocation;
    vertexOut.radius = bondThinRadius;
    vertexOut.colour = vec4(vSphereColor, clamp(vDepthFadingAlpha, 0.0, 1.0));
    vertexOut.style = vBondStyle.x;
    vertexOut.selected = vBondStyle.y;
    gl_Position = vec4(vSphereLocation, 1.0);
}
