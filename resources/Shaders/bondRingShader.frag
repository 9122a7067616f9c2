// The ink of the rings round plain bonds.
in RingFragment {
    float alpha;
    flat int selected;
} outlineIn;

uniform int isTransparent;
uniform sampler2D depthMinima;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const vec3 kInk = vec3(0.0);
const vec3 kSelectedInk = vec3(0.55, 0.5, 0.0);

void main()
{
    if (isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r)
        discard;
    if (outlineIn.alpha <= 0.0)
        discard;
    fragmentColour = vec4(outlineIn.selected != 0 ? kSelectedInk : kInk, outlineIn.alpha);
    layerMask = vec4(0.0);
}
