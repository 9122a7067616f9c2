// Up to four volumes sampled where the plane cuts them, each value placed
// between its thresholds and looked up in its colour scale; the volumes are
// laid over each other in order with their opacities. Without volumes the
// slice draws nothing (the volume renderer draws the iso-lines).
in vec3 boxCoordinates;

uniform sampler3D volumeTexture0;
uniform sampler3D volumeTexture1;
uniform sampler3D volumeTexture2;
uniform sampler3D volumeTexture3;
uniform vec3 offset0;
uniform vec3 offset1;
uniform vec3 offset2;
uniform vec3 offset3;
uniform vec3 range0;
uniform vec3 range1;
uniform vec3 range2;
uniform vec3 range3;
uniform vec2 threshold0;
uniform vec2 threshold1;
uniform vec2 threshold2;
uniform vec2 threshold3;
uniform int showSaturation0;
uniform int showSaturation1;
uniform int showSaturation2;
uniform int showSaturation3;
uniform float transferFunction0;
uniform float transferFunction1;
uniform float transferFunction2;
uniform float transferFunction3;
uniform sampler1DArray transferFunctions;
uniform int remapColorScales[4];
uniform float volumeOpacities[4];
uniform int numberOfVolumes;
uniform int isTransparent;
uniform sampler2D depthMinima;

layout(location = 0) out vec4 fragmentColour;
layout(location = 1) out vec4 layerMask;

// One volume's colour at the slice point; alpha 0 outside its thresholds
// unless saturation shows there.
vec4 sliceColour(float value, vec2 threshold, int saturation, float layer, int remap, float opacity)
{
    float span = threshold.y - threshold.x;
    float t = span != 0.0 ? (value - threshold.x) / span : 0.0;
    if ((t < 0.0 || t > 1.0) && saturation == 0)
        return vec4(0.0);
    t = clamp(t, 0.0, 1.0);
    if (remap != 0)
        t = 1.0 - t;
    return vec4(texture(transferFunctions, vec2(t, layer)).rgb, opacity);
}

vec4 over(vec4 front, vec4 behind)
{
    float alpha = front.a + behind.a * (1.0 - front.a);
    vec3 colour = alpha > 0.0 ? (front.rgb * front.a + behind.rgb * behind.a * (1.0 - front.a)) / alpha : vec3(0.0);
    return vec4(colour, alpha);
}

void main()
{
    if (numberOfVolumes <= 0)
        discard;
    if (isTransparent != 0 && gl_FragCoord.z <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r)
        discard;
    vec4 colour = vec4(0.0);
    float value = texture(volumeTexture0, offset0 + boxCoordinates * range0).r;
    colour = over(sliceColour(value, threshold0, showSaturation0, transferFunction0, remapColorScales[0],
                              volumeOpacities[0]), colour);
    if (numberOfVolumes > 1) {
        value = texture(volumeTexture1, offset1 + boxCoordinates * range1).r;
        colour = over(sliceColour(value, threshold1, showSaturation1, transferFunction1, remapColorScales[1],
                                  volumeOpacities[1]), colour);
    }
    if (numberOfVolumes > 2) {
        value = texture(volumeTexture2, offset2 + boxCoordinates * range2).r;
        colour = over(sliceColour(value, threshold2, showSaturation2, transferFunction2, remapColorScales[2],
                                  volumeOpacities[2]), colour);
    }
    if (numberOfVolumes > 3) {
        value = texture(volumeTexture3, offset3 + boxCoordinates * range3).r;
        colour = over(sliceColour(value, threshold3, showSaturation3, transferFunction3, remapColorScales[3],
                                  volumeOpacities[3]), colour);
    }
    if (colour.a <= 0.0)
        discard;
    fragmentColour = colour;
    layerMask = vec4(1.0, 0.0, 0.0, 1.0);
}
