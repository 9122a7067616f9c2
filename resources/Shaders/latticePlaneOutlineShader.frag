// Outlines in the plane's colour, opaque, peeled with the planes.
in vec4 outlineColour;

uniform int isTransparent;
uniform sampler2D depthMinima;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

void main()
{
    if (isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r)
        discard;
    fragmentColour = vec4(outlineColour.rgb, 1.0);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
