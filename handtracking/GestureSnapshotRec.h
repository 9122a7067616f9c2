#pragma once

// What a recogniser read from one frame, copied on the capture thread and
// handed to the main thread, which never touches the live recogniser.
struct GestureSnapshotRec {
    // 0 nothing, 1 turn, 2 previous file, 3 next file, 4 zoom and spin.
    int classification = 0;
    double rotateByXAmount = 0.0; // degrees
    double rotateByYAmount = 0.0;
    double rotateByZAmount = 0.0;
    double scaleByFactor = 1.0;
};
