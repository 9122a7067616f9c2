// One atom label (4.1 path): the record as completed by the label
// transform-feedback pass; the geometry stage makes the label's quad.
layout(location = 0) in vec3 vPosition; // the point mesh, not used
layout(location = 1) in vec3 vDirectionClearance;
layout(location = 2) in vec3 vLocation;
layout(location = 3) in float vRadius;
layout(location = 4) in vec4 vTexCoords;
layout(location = 6) in float vDepthAlpha;

out LabelVertex {
    vec3 location;
    vec4 texCoords;
    vec3 directionClearance;
    float radius;
    float alpha;
} labelOut;

void main()
{
    labelOut.location = vLocation;
    labelOut.texCoords = vTexCoords;
    labelOut.directionClearance = vDirectionClearance;
    labelOut.radius = vRadius;
    labelOut.alpha = vDepthAlpha;
    gl_Position = vec4(vLocation, 1.0);
}
