// A letter's quad about its anchor, at the letter's size on screen: its
// rectangle in the texture, times the texture's pixel size, over the
// multiple of the font size the letters were drawn at ("letterScale"), is
// its size in screen pixels.
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform sampler2D labelTexture;
uniform vec2 pixelSize;
uniform float letterScale;

in vec4 letterRectangle[];

out vec2 letterCoordinates;

void main()
{
    vec4 rectangle = letterRectangle[0];
    vec2 letterPixels = (rectangle.zw - rectangle.xy) * vec2(textureSize(labelTexture, 0)) / max(letterScale, 1e-3);
    vec2 halfExtent = 0.5 * letterPixels * pixelSize * gl_in[0].gl_Position.w;
    vec4 centre = gl_in[0].gl_Position;
    vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
    for (int i = 0; i < 4; ++i) {
        vec2 fraction = corners[i] * 0.5 + 0.5;
        letterCoordinates = mix(rectangle.xy, rectangle.zw, fraction);
        gl_Position = vec4(centre.xy + corners[i] * halfExtent, centre.zw);
        EmitVertex();
    }
    EndPrimitive();
}
