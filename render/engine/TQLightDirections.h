#pragma once

#include <array>

// The unit vectors towards the scene's lights and the halfway vectors
// between each and the viewer (who looks down -z), as the lit stages use
// them. They depend on the lights alone, so they are worked out once for a
// set of lights rather than for every fragment; and they are worked out by
// the GL's own vertex stage, whose arithmetic is the fragment stage's, so
// a picture shaded with them is the picture shaded without them.
class TQLightDirections
{
public:
    static constexpr int kLightCount = 4;
    using Vectors = std::array<std::array<float, 3>, kLightCount>;

    struct Directions {
        Vectors towardsLight{};
        Vectors halfway{};
    };

    // For the lights' directions as the stages receive them ("lightPositions"
    // xyz), in the current context. The answers of the last few sets are
    // kept and given again for the same directions; a capture that fails is
    // logged and answered from the processor's arithmetic instead.
    static Directions directionsForLights(const Vectors &lightDirections);

    // The same work on the processor: what a stage computes up to rounding.
    static Directions directionsOnProcessor(const Vectors &lightDirections);

private:
    static bool captureDirections(const Vectors &lightDirections, Directions &directions);
};
