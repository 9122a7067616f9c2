// Style 1 shades the colour with the material under a light at the viewer;
// style 15 (lines and points) is the flat colour. In a transparency layer a
// fragment no nearer than the previous layer's depth ("depthMinima") was
// taken by an earlier layer and is dropped. The second output is the layer
// mask.
uniform vec4 color;
uniform vec4 reflectivity;
uniform ivec4 style;
uniform int isTransparent;
uniform sampler2D depthMinima;

in vec3 surfaceNormal;

layout(location = 0) out vec4 fragmentColor;
layout(location = 1) out vec4 layerMask;

void main()
{
    if (isTransparent != 0) {
        float previousDepth = texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
        if (gl_FragCoord.z <= previousDepth)
            discard;
    }
    vec3 rgb = color.rgb;
    if (style.x == 1) {
        float normalLength = length(surfaceNormal);
        float facing = normalLength > 0.0 ? abs(surfaceNormal.z) / normalLength : 1.0;
        float highlight = pow(facing, max(reflectivity.w, 1.0));
        rgb = clamp(color.rgb * (reflectivity.x + reflectivity.y * facing) + vec3(reflectivity.z * highlight), 0.0,
                    1.0);
    }
    fragmentColor = vec4(rgb, color.a);
    layerMask = vec4(0.0);
}
