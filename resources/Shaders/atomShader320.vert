// Sphere impostors on the 3.2 path: the records are read as built (stored
// coordinates), so the structure's orientation, the radius rule of its model
// type and the depth-faded opacity are worked out here, once per atom.
layout(location = 0) in vec3 vPosition; // the point prefab's vertex, (0, 0, 0)
layout(location = 1) in vec3 position;
layout(location = 2) in vec4 atomColor;
layout(location = 3) in ivec2 styles; // sphere style, ellipsoid translucency
layout(location = 4) in float atomRadius;
layout(location = 5) in int selected;

uniform mat4 orientationMatrix;
uniform vec4 structureCentre;
uniform float atomScale;
uniform float minimumRadius;
uniform int ellipsoidSpheres;
uniform float ellipsoidSphereRadius;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

out AtomVertex {
    vec3 centre;
    float radius;
    vec4 colour;
    flat int style;
    flat int selected;
} vertexOut;

// Opacity at a depth fraction (0 far, 1 near) on the piecewise-linear profile.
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

void main()
{
    vec4 oriented = orientationMatrix * vec4(position + vPosition, 1.0);
    vertexOut.centre = oriented.xyz - structureCentre.xyz;
    float radius = ellipsoidSpheres != 0 ? ellipsoidSphereRadius : atomRadius * atomScale;
    vertexOut.radius = max(radius, minimumRadius);
    float alpha = atomColor.a;
    if (isDepthFading != 0 && maxDim > 0.0)
        alpha *= clamp(fadedOpacity(clamp((oriented.z - furthestZ) / maxDim, 0.0, 1.0)), 0.0, 1.0);
    vertexOut.colour = vec4(atomColor.rgb, alpha);
    vertexOut.style = styles.x;
    vertexOut.selected = selected;
    gl_Position = vec4(vertexOut.centre, 1.0);
}
