// Edges are black. In a transparency layer, what an earlier layer has taken
// (no farther than the depth in "depthMinima") is dropped.
uniform int isTransparent;
uniform sampler2D depthMinima;

out vec4 fragmentColor;

void main()
{
    if (isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r)
        discard;
    fragmentColor = vec4(0.0, 0.0, 0.0, 1.0);
}
