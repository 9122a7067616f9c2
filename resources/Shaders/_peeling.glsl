// Depth peeling, shared by the fragment stages of the peeled passes.
#ifndef TQ_OPAQUE_CALL
uniform int isTransparent;
uniform sampler2D depthMinima;
#endif

// A peeled layer keeps only what lies behind the layers before it. The
// opaque call's form of a program peels nothing, and leaves the look-up out:
// the software renderer would run it for every fragment under any condition.
bool peeledAway(float depth)
{
#ifdef TQ_OPAQUE_CALL
    return false;
#else
    return isTransparent != 0 && depth <= texelFetch(depthMinima, ivec2(gl_FragCoord.xy), 0).r;
#endif
}
