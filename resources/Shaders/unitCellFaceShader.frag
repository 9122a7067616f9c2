// Translucent unit-cell faces, drawn only in the peel layers.
uniform vec4 unitCellFaceColor;
uniform sampler2D depthMinima;
uniform int isTransparent;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

void main()
{
    if (isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r)
        discard;
    fragmentColour = unitCellFaceColor;
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
