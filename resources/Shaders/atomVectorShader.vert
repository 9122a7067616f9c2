// Atom vectors on the 4.1 path: each record is one arrow instance; transform
// feedback has written its start in view coordinates and its faded opacity.
layout(location = 0) in vec3 vPosition; // the unit arrow's vertex
layout(location = 2) in vec3 color;
layout(location = 3) in vec2 lengths; // length, unused pad
layout(location = 5) in vec4 rotationColumn0;
layout(location = 6) in vec4 rotationColumn1;
layout(location = 7) in vec4 rotationColumn2;
layout(location = 8) in vec4 rotationColumn3;
layout(location = 9) in float styleFactor;
layout(location = 11) in int selected;
layout(location = 1) in vec3 vectorOrigin;
layout(location = 12) in float depthAlpha;

uniform mat4 projectionMatrix;
uniform mat4 rotationMatrix;
uniform float vectorRadius;
uniform int vectorSection; // 1 shaft, 2 bases, 0 head

out VectorVertex {
    vec3 viewPosition;
    vec3 colour;
    float alpha;
    flat int selected;
} vertexOut;

// The unit arrow has a shaft of radius 1 from y = -1 to 1, a head ring of
// radius 3 at y = 1 and its tip at y = 7. The arrow drawn is "length" long
// with a shaft of the vector radius; the head is as long as the style asks
// (long for arrows centred on their atom), at most half the arrow.
vec3 arrowPoint(vec3 unit, float arrowLength, float styleFactor)
{
    float headLength = min(vectorRadius * (2.0 + styleFactor), 0.5 * arrowLength);
    float shaftLength = arrowLength - headLength;
    if (unit.y > 6.0)
        return vec3(0.0, arrowLength, 0.0);
    if (length(unit.xz) > 2.0)
        return vec3(unit.x * vectorRadius * 0.9, shaftLength, unit.z * vectorRadius * 0.9);
    return vec3(unit.x * vectorRadius, (unit.y + 1.0) * 0.5 * shaftLength, unit.z * vectorRadius);
}

vec3 origin()
{
    return vectorOrigin;
}

float opacity()
{
    return clamp(depthAlpha, 0.0, 1.0);
}

void main()
{
    mat4 turn = mat4(rotationColumn0, rotationColumn1, rotationColumn2, rotationColumn3);
    vec3 local = arrowPoint(vPosition, lengths.x, styleFactor);
    // The record's matrix turns the arrow's +y onto the vector's Cartesian
    // direction; the structure's rotation then turns it into the view.
    vec3 direction = (rotationMatrix * (turn * vec4(local, 0.0))).xyz;
    vertexOut.viewPosition = origin() + direction;
    vertexOut.colour = vectorSection == 2 ? color * 0.8 : color;
    vertexOut.alpha = opacity();
    vertexOut.selected = selected;
    gl_Position = projectionMatrix * vec4(vertexOut.viewPosition, 1.0);
}
