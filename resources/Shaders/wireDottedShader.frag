// Line bonds: square dots one line width long, one and a half
// widths apart, in the first colour.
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

// How far along the line the fragment lies, in window pixels. The geometry
// stage counts in the pixels of the screen size it is given, which a style
// picture gives narrower than the picture: the pattern is measured by how fast
// that count runs across the window instead.
float alongWindowPixels()
{
    float perWindowPixel = length(vec2(dFdx(wireIn.alongPixels), dFdy(wireIn.alongPixels)));
    return perWindowPixel > 0.0 ? wireIn.alongPixels / perWindowPixel : wireIn.alongPixels;
}

bool drawn(float along)
{
    float period = 2.5 * wireIn.width;
    return mod(along, period) < wireIn.width;
}

vec3 patternColour()
{
    return wireIn.colourOne.rgb;
}

void main()
{
    // Taken before any fragment of the block is discarded.
    float along = alongWindowPixels();
    if (isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r)
        discard;
    if (wireIn.alpha <= 0.0 || !drawn(along))
        discard;
    vec3 colour = patternColour();
    if (wireIn.selected != 0)
        colour = mix(colour, kSelectionTint, 0.4);
    fragmentColour = vec4(colour, wireIn.alpha);
    layerMask = vec4(0.0);
}
