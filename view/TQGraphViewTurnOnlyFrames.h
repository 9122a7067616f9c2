#pragma once

#include <memory>
#include <vector>

class TQPlotSpecs;
class TQStructure;

// Whether the next frame of a graph view may keep the engine's draw lists
// and only refresh the structures' orientation matrices. A turned scene draws
// the same elements with other matrices, so queuing and comparing every
// element again would give the same pixels at a cost that grows with the
// structure. The view notes every turn and every other change it hears of;
// a frame may only turn when turns are all that happened since the last
// frame and that frame showed the same structures at the same scale, without
// the settings whose picture depends on the orientation beyond the matrices
// (depth fading culls and fades by view depth when elements are queued;
// red/blue stereo recolours the structures only while they queue).
class TQGraphViewTurnOnlyFrames
{
public:
    using Structures = std::vector<std::shared_ptr<TQStructure>>;

    // The rotation fan-out turned the structures.
    void noteTurn() { m_turned = true; }
    // Anything else that may change what the structures queue.
    void noteSceneChange() { m_sceneChanged = true; }

    bool frameMayOnlyTurn(const Structures &visible, const TQPlotSpecs &settings) const;
    // After a frame was drawn with these structures and settings.
    void frameDrawn(const Structures &visible, const TQPlotSpecs &settings);

private:
    bool sameStructuresAsLastFrame(const Structures &visible) const;

    bool m_turned = false;
    bool m_sceneChanged = true;
    std::vector<std::weak_ptr<TQStructure>> m_lastVisible;
    double m_lastScale = 0.0;
};
