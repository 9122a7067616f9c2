#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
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
    // Anything else that may change what the structures queue; a structure
    // may announce its change from any thread.
    void noteSceneChange() { ++m_changes; }

    bool frameMayOnlyTurn(const Structures &visible, const TQPlotSpecs &settings) const;
    // A frame is about to be drawn: the changes heard of so far are the ones
    // it accounts for. Answers frameMayOnlyTurn.
    bool beginFrame(const Structures &visible, const TQPlotSpecs &settings);
    // The frame begun last was drawn with these structures and settings; a
    // change heard of while it was drawn still counts for the next one.
    void frameDrawn(const Structures &visible, const TQPlotSpecs &settings);

private:
    bool sameStructuresAsLastFrame(const Structures &visible) const;

    bool m_turned = false;
    std::atomic<std::uint64_t> m_changes{0};
    std::uint64_t m_changesAtFrameStart = 0;
    // Unset until a frame was drawn.
    std::optional<std::uint64_t> m_changesAtLastFrame;
    std::vector<std::weak_ptr<TQStructure>> m_lastVisible;
    double m_lastScale = 0.0;
};
