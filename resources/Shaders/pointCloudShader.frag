// Loaded point clouds: each point in grey by its intensity (0 black, 1 and
// above white).
in CloudVertex {
    vec3 viewPosition;
    float intensity;
    float orientedZ;
} vertexOut;

uniform int isTransparent;
uniform sampler2D depthMinima;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

void main()
{
    // A peeled layer keeps only what lies behind the layers before it.
    if (isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r)
        discard;
    float grey = clamp(vertexOut.intensity, 0.0, 1.0);
    fragmentColour = vec4(grey, grey, grey, 1.0);
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
