// Captured once for a set of lights: the unit vector towards each light and
// the halfway vector between it and the viewer, worked out with the same
// arithmetic the lit fragment stages would otherwise repeat for every
// fragment, so that reading them as uniforms shades exactly as before.
uniform vec4 lightPositions[4]; // direction towards the light, intensity

out vec3 towardsLight;
out vec3 halfway;

void main()
{
    towardsLight = normalize(lightPositions[gl_VertexID].xyz);
    halfway = normalize(towardsLight + vec3(0.0, 0.0, 1.0));
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
