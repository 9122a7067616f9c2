// A label's quad beside its corner, above and to the right of it, at the
// size of its picture: one texel of the label picture is one pixel on the
// screen ("pixelSize" device units), times "scale" over "screenScaleFactor".
// Without "depthTesting" the quad stands at the front of the scene.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform sampler2D labelTexture;
uniform vec2 pixelSize;
uniform float scale;
uniform float screenScaleFactor;
uniform int depthTesting;

in vec4 labelRectangle[];

out vec2 labelCoordinates;

// The gap between the corner and the label, in pixels.
const float kLabelGap = 2.0;

void main()
{
    vec4 rectangle = labelRectangle[0];
    vec2 sizePixels = (rectangle.zw - rectangle.xy) * vec2(textureSize(labelTexture, 0)) * scale
                      / max(screenScaleFactor, 1.0e-3);
    vec4 anchor = gl_in[0].gl_Position;
    vec2 corner = anchor.xy / anchor.w + kLabelGap * pixelSize;
    vec2 extent = sizePixels * pixelSize;
    float depth = depthTesting != 0 ? anchor.z / anchor.w : -0.999;
    vec2 corners[4] = vec2[4](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        labelCoordinates = mix(rectangle.xy, rectangle.zw, corners[i]);
        gl_Position = vec4(corner + corners[i] * extent, depth, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
