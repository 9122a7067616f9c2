#version 330 core
// Put in front of every stage of the 3.2 drawing path. Its instance records
// are read at fixed attribute locations (layout(location = n) on vertex
// inputs) with per-instance divisors; GLSL 3.30 / OpenGL 3.3 is the first core
// version that has both, so this path asks for a 3.3 core context.
#define TQ_PROFILE_320 1

// Points of the depth-fading profile: (depth fraction, opacity), far to near.
#define TQ_DEPTH_PROFILE_POINTS 6
