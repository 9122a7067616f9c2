// Colour or gradient, then the picture over it. "backgroundFlags" names one
// colour kind (0x1 plain, 0x2 linear, 0x10 radial, 0x8 mirrored, 0x4 square)
// and at most one picture layout (0x100 tiled at its own size, 0x80 centred
// at its own size, 0x40 fitted whole keeping its shape, 0x20 stretched).
uniform vec4 backgroundColorOne;
uniform vec4 backgroundColorTwo;
uniform int backgroundFlags;
uniform vec2 screenSize;
uniform sampler2D backgroundImage;
uniform vec2 backgroundScaleFactor;
uniform vec2 backgroundImageOffset;

in vec2 gradientPosition;
in vec2 viewFraction;

out vec4 fragmentColor;

float gradientFraction()
{
    vec2 p = gradientPosition;
    if ((backgroundFlags & 0x2) != 0)
        return p.x * 0.5 + 0.5;
    if ((backgroundFlags & 0x10) != 0) {
        // A circle on screen whatever the view's shape.
        float aspect = screenSize.y > 0.0 ? screenSize.x / screenSize.y : 1.0;
        return length(vec2(p.x * aspect, p.y));
    }
    if ((backgroundFlags & 0x8) != 0)
        return abs(p.x);
    if ((backgroundFlags & 0x4) != 0)
        return max(abs(p.x), abs(p.y));
    return 0.0;
}

// The picture's coordinates at this fragment, and whether the picture covers it.
bool pictureCoordinates(out vec2 coordinates)
{
    vec2 scaled = viewFraction * backgroundScaleFactor;
    if ((backgroundFlags & 0x100) != 0) {
        coordinates = scaled + backgroundImageOffset;
        return true;
    }
    if ((backgroundFlags & 0x20) != 0) {
        coordinates = scaled + backgroundImageOffset;
        return true;
    }
    if ((backgroundFlags & (0x80 | 0x40)) != 0) {
        coordinates = (viewFraction - 0.5) * backgroundScaleFactor + 0.5 + backgroundImageOffset;
        return all(greaterThanEqual(coordinates, vec2(0.0))) && all(lessThanEqual(coordinates, vec2(1.0)));
    }
    coordinates = vec2(0.0);
    return false;
}

void main()
{
    vec4 color = mix(backgroundColorOne, backgroundColorTwo, clamp(gradientFraction(), 0.0, 1.0));
    vec2 coordinates;
    if (pictureCoordinates(coordinates)) {
        vec4 picture = texture(backgroundImage, coordinates);
        color.rgb = mix(color.rgb, picture.rgb, picture.a);
    }
    fragmentColor = color;
}
