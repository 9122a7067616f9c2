// Line bonds: the first colour on end A's half, the second on end B's.
in WireFragment {
    float along;
    noperspective float alongPixels;
    float alpha;
    flat vec4 colourOne;
    flat vec4 colourTwo;
    flat float width;
    flat int selected;
} wireIn;

uniform int isTransparent;
uniform sampler2D depthMinima;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

const vec3 kSelectionTint = vec3(1.0, 1.0, 0.0);

bool drawn()
{
    return true;
}

vec3 patternColour()
{
    return wireIn.along < 0.5 ? wireIn.colourOne.rgb : wireIn.colourTwo.rgb;
}

void main()
{
    if (isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r)
        discard;
    if (wireIn.alpha <= 0.0 || !drawn())
        discard;
    vec3 colour = patternColour();
    if (wireIn.selected != 0)
        colour = mix(colour, kSelectionTint, 0.4);
    fragmentColour = vec4(colour, wireIn.alpha);
    layerMask = vec4(0.0);
}
