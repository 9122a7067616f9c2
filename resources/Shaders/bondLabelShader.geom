// A bond distance label's quad: beside the middle of the bond, across its
// direction on the screen (above a level bond, right of an upright one), a
// few pixels clear of the bond's cylinder. Its size on the screen is its
// texel size in the atlas over "screenSize" (the viewport over the label
// scale), over "glyphScale" when the atlas had to shrink the glyphs. Its
// depth is that of the bond's front, so the bond does not hide it.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

in BondLabelVertex {
    vec3 middle;
    vec3 direction;
    vec4 texCoords;
    float bondRadius;
    float alpha;
} labelIn[];

uniform mat4 projectionMatrix;
uniform vec2 screenSize;
uniform sampler2D labelTexture;
uniform float glyphScale;

out LabelFragment {
    vec2 texCoords;
    float alpha;
} labelOut;

const float kLabelGapPixels = 3.0;

void main()
{
    vec4 rectangle = labelIn[0].texCoords;
    vec2 texels = abs(rectangle.zw - rectangle.xy) * vec2(textureSize(labelTexture, 0));
    if (texels.x <= 0.0 || texels.y <= 0.0)
        return;
    vec3 middle = labelIn[0].middle;
    vec4 clipMiddle = projectionMatrix * vec4(middle, 1.0);
    vec4 clipAhead = projectionMatrix * vec4(middle + labelIn[0].direction, 1.0);
    if (clipMiddle.w <= 0.0 || clipAhead.w <= 0.0)
        return;
    vec2 halfScreen = 0.5 * max(screenSize, vec2(1.0));
    vec2 middlePixels = clipMiddle.xy / clipMiddle.w * halfScreen;
    vec2 along = clipAhead.xy / clipAhead.w * halfScreen - middlePixels;
    vec2 across = dot(along, along) > 1.0e-8 ? normalize(vec2(-along.y, along.x)) : vec2(0.0, 1.0);
    if (across.y < 0.0 || (across.y == 0.0 && across.x < 0.0))
        across = -across;

    vec4 clipRim = projectionMatrix * vec4(middle + vec3(labelIn[0].bondRadius, 0.0, 0.0), 1.0);
    float radiusPixels = abs(clipRim.x / clipRim.w - clipMiddle.x / clipMiddle.w) * halfScreen.x;
    vec2 size = 0.5 * texels / max(glyphScale, 1.0e-3);
    float reach = radiusPixels + kLabelGapPixels + 0.5 * (abs(across.x) * size.x + abs(across.y) * size.y);
    vec2 centre = middlePixels + across * reach;

    vec4 lifted = projectionMatrix * vec4(middle + vec3(0.0, 0.0, 1.5 * labelIn[0].bondRadius + 0.05), 1.0);
    float depth = lifted.z / lifted.w;
    vec2 corners[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));
    for (int i = 0; i < 4; ++i) {
        vec2 fraction = corners[i] + 0.5;
        // v runs downwards in the atlas: the top of the quad takes the top v.
        labelOut.texCoords = vec2(mix(rectangle.x, rectangle.z, fraction.x), mix(rectangle.w, rectangle.y, fraction.y));
        labelOut.alpha = labelIn[0].alpha;
        gl_Position = vec4((centre + corners[i] * size) / halfScreen, depth, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
