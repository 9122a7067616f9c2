#pragma once

// The ways a structure can be shown, by the numbers documents and settings
// store in its modelType.
enum TQModelType {
    kBallAndStickModel = 1,
    kSpaceFillingModel = 2,
    kPolyhedralModel = 3,
    kWireFrameModel = 4,
    kStickModel = 5,
    kThermalEllipsoidModel = 6,
};
