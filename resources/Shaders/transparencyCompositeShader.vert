// Full-screen quad of the composite: positions only, the fragment stage reads
// its targets texel for texel.
layout(location = 0) in vec3 vPosition;

void main()
{
    gl_Position = vec4(vPosition, 1.0);
}
