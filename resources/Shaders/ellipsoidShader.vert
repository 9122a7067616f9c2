// Thermal ellipsoid bodies, 4.1 path: one octahedron per record, refined on
// the unit sphere by the tessellation stages and stretched onto the record's
// view-space axes (written by transform feedback). The octahedron is turned
// first so that its cut-out octant is the one facing the viewer.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec3 vAtomOrigin;
layout(location = 2) in vec4 vAtomColor;
layout(location = 3) in ivec2 vEllipsoidStyle; // 1 translucent / 2 opaque, style
layout(location = 5) in int vSelected;
layout(location = 6) in mat3 vOrthoAxes;
layout(location = 14) in float vDepthAlpha;

uniform mat4 ellipsoidRotationMatrices[8];

out EllipsoidControl {
    vec3 unitPosition;
    vec3 origin;
    mat3 axes;
    vec4 colour;
    flat ivec2 styles;
} vertexOut;

const vec3 kSelectionTint = vec3(1.0, 1.0, 0.0);
const float kTranslucentAlpha = 0.45;
// The octant of the octahedron that the cut-out leaves open.
const vec3 kCutCorner = vec3(-1.0, 1.0, 1.0);

// The octant turn that carries the open octant towards the viewer (+z).
mat3 octantTurn(mat3 axes)
{
    vec3 towardsViewer = vec3(axes[0].z, axes[1].z, axes[2].z);
    int best = 0;
    float bestScore = -1.0e30;
    for (int k = 0; k < 8; ++k) {
        float score = dot(mat3(ellipsoidRotationMatrices[k]) * kCutCorner, towardsViewer);
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    return mat3(ellipsoidRotationMatrices[best]);
}

void main()
{
    vertexOut.unitPosition = octantTurn(vOrthoAxes) * vPosition;
    vertexOut.origin = vAtomOrigin;
    vertexOut.axes = vOrthoAxes;
    float alpha = vDepthAlpha * (vEllipsoidStyle.x == 1 ? kTranslucentAlpha : 1.0);
    vertexOut.colour = vec4(mix(vAtomColor.rgb, kSelectionTint, vSelected != 0 ? 0.4 : 0.0), alpha);
    vertexOut.styles = vEllipsoidStyle;
    gl_Position = vec4(vPosition, 1.0);
}
