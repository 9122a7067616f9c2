// The background: one full-screen quad. The gradient is evaluated in the
// quad's own frame (-1..1 across the view), turned and scaled by
// "backgroundMatrix"; pictures are placed in view fractions (0..1 from the
// lower left), so a side-by-side eye gets the whole background in its half.
layout(location = 0) in vec3 vPosition;

uniform mat4 backgroundMatrix;

out vec2 gradientPosition;
out vec2 viewFraction;

void main()
{
    gradientPosition = (backgroundMatrix * vec4(vPosition.xy, 0.0, 1.0)).xy;
    viewFraction = vPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(vPosition.xy, 0.0, 1.0);
}
