// The texture-to-screen quad: position and the texture coordinate of each corner.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec2 vTexCoord;

out vec2 texCoord;

void main()
{
    texCoord = vTexCoord;
    gl_Position = vec4(vPosition, 1.0);
}
