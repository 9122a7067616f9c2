#version 410 core
// Put in front of every stage of the 4.1 drawing path.
#define TQ_PROFILE_410 1

// Points of the depth-fading profile: (depth fraction, opacity), far to near.
#define TQ_DEPTH_PROFILE_POINTS 6
