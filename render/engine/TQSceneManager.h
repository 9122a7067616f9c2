#pragma once

class TQPassContext;
class TQStructure;

// One kind of scene element (atoms, bonds, polyhedra, unit cell, lattice
// planes, grid, volumes, surfaces) as the frame sees it. Every manager goes
// through the same stages, so a frame is a walk over a list of managers
// (TQSceneManagerList) in a fixed order:
//
//   intake       a full replot empties the draw lists (clearDrawLists), then
//                the structures queue their elements through the scene's
//                draw-sink relay (TQFrameScene), into the manager's own typed lists;
//   process      queued cards become GPU buffers, rebuilt only where a card
//                changed (processDrawListsWithGraphicsEngine);
//   feedback     4.1 path only: the transform-feedback pass that captures
//                what later passes draw (drawForTransformFeedbackWithGraphicsEngine);
//   opaque       the opaque pass into the frame's opaque target;
//   transparent  one depth-peeling layer of the transparent pass, called once
//                per layer with the layer's index;
//   release      everything kept for a structure whose card changed or that
//                left the frame (releaseStructure);
//   teardown     every GL object, with the engine's context current, before the
//                engine goes or moves to another context.
//
// A manager holds data apart from the drawing: its draw lists and cards are
// plain records that tests read without a context. All stages run on the GUI
// thread under the engine's busy lock.
class TQSceneManager
{
public:
    virtual ~TQSceneManager() = default;

    // ---- Intake ------------------------------------------------------------
    virtual void clearDrawLists() = 0;
    // Whether queued items stand that a frame which only turns the scene can
    // draw again. A frame replots in full when no manager answers yes; the
    // managers whose elements follow the structures' matrices answer, the rest
    // keep the default.
    virtual bool hasItemsToRedraw() const { return false; }
    // Whether anything this manager holds can reach a depth-peeling layer in
    // a frame without depth fading (the engine peels every faded frame). Asked
    // after the opaque pass, so it may read what processing and that pass set
    // up. A frame in which no manager answers yes skips the peel. A manager
    // that cannot tell keeps the default and is peeled.
    virtual bool hasTranslucentContent() const { return true; }
    // Whether everything this manager draws was queued by the frame's
    // structures, so that a frame without structures, replotted in full,
    // finds it empty and draws only its background. A manager filled another
    // way (by hand, in tests and benchmarks) answers no.
    virtual bool drawsOnlyWhatStructuresQueue() const { return true; }

    // ---- Process -----------------------------------------------------------
    virtual void processDrawListsWithGraphicsEngine(TQPassContext &engine) = 0;

    // ---- Passes ------------------------------------------------------------
    virtual void drawForTransformFeedbackWithGraphicsEngine(TQPassContext &) {}
    virtual void drawOpaqueWithGraphicsEngine(TQPassContext &engine) = 0;
    virtual void drawTransparentLayer_withGraphicsEngine(int layer, TQPassContext &engine) = 0;

    // ---- Release and teardown ------------------------------------------------
    virtual void releaseStructure(const TQStructure &structure) = 0;
    virtual void teardown() = 0;
};
