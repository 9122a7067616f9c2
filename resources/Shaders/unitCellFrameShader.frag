// Unit-cell edges in the frame's line colour: solid, dashed (style 2) or
// dotted (style 3), faded with depth when the frame fades, and peeled in the
// transparent layers.
in CellEdgeFragment {
    float alongPixels;
    float orientedZ;
} fragmentIn;

uniform vec4 unitCellColor;
uniform int lineStyle;
uniform int isTransparent;
uniform sampler2D depthMinima;
uniform int isDepthFading;
uniform vec2 depthProfile[TQ_DEPTH_PROFILE_POINTS];
uniform float furthestZ;
uniform float maxDim;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const int kDashedStyle = 2;
const int kDottedStyle = 3;

bool peeledAway()
{
    return isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
}

float depthOpacity(float z)
{
    if (isDepthFading == 0)
        return 1.0;
    float depth = clamp((z - furthestZ) / max(maxDim, 1.0e-6), 0.0, 1.0);
    float opacity = depthProfile[0].y;
    for (int k = 1; k < TQ_DEPTH_PROFILE_POINTS; ++k) {
        vec2 from = depthProfile[k - 1];
        vec2 to = depthProfile[k];
        if (depth >= from.x) {
            float t = to.x > from.x ? clamp((depth - from.x) / (to.x - from.x), 0.0, 1.0) : 1.0;
            opacity = mix(from.y, to.y, t);
        }
    }
    return opacity;
}

bool inGap(float along)
{
    if (lineStyle == kDashedStyle)
        return mod(along, 12.0) >= 8.0;
    if (lineStyle == kDottedStyle)
        return mod(along, 5.0) >= 2.0;
    return false;
}

void main()
{
    if (peeledAway() || inGap(fragmentIn.alongPixels))
        discard;
    float opacity = depthOpacity(fragmentIn.orientedZ);
    if (opacity <= 0.0)
        discard;
    fragmentColour = vec4(unitCellColor.rgb, unitCellColor.a * opacity);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
