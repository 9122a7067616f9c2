// Depth peeling, shared by the fragment stages of the peeled passes.
#ifndef TQ_OPAQUE_CALL
uniform int isTransparent;
uniform sampler2D depthMinima;
#endif

// Whether this pass peels layers. The opaque call's form of a program
// (TQ_OPAQUE_CALL) peels nothing and leaves the peeling's work out: the
// software renderer would run the look-up for every fragment under any
// condition.
bool peelingLayers()
{
#ifdef TQ_OPAQUE_CALL
    return false;
#else
    return isTransparent != 0;
#endif
}

// A peeled layer keeps only what lies behind the layers before it.
bool peeledAway(float depth)
{
#ifdef TQ_OPAQUE_CALL
    return false;
#else
    return isTransparent != 0 && depth <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
#endif
}
