#pragma once

#include <epoxy/gl.h>

#include "render/engine/ScreenBuffers.h"

class TQGLNameRegistry;

// Makes, sizes and releases the GL targets of the engine's sets of screen
// buffers (ScreenBuffers): the opaque image with its depth, the peel layers
// with their depths, the background, the output and the anti-aliasing
// target. Names come from the engine's registry, and a target released here
// is deleted at once and leaves the registry. Under the busy lock, with the
// engine's context current.
class TQScreenTargets
{
public:
    // The display set makes its depth at its first opaque pass or peel; every
    // other set makes it whenever it is sized.
    TQScreenTargets(TQGLNameRegistry &names, const ScreenBuffers &displaySet);

    // The peel layers' form for sets sized from now on: one array texture, or
    // a texture a layer (sizes the array form cannot hold).
    bool useArrayTextures() const { return m_useArrayTextures; }
    void setUseArrayTextures(bool use) { m_useArrayTextures = use; }

    // Marks a set empty: its targets are made at their first allocation.
    static void initialiseTexturesAndBuffers(ScreenBuffers *buffers);
    // Create the named targets of a set on first use and give them storage of
    // width x height.
    void allocateTransparencyBuffers_width_height(ScreenBuffers *buffers, int width, int height);
    // Sizes the set's peel targets lazily: they are resized at once only where
    // a frame has already made them, and made by preparePeelTargets otherwise.
    void sizeTransparencyBuffers_width_height(ScreenBuffers *buffers, int width, int height);
    // Makes the peel targets of a set about to peel, at its size and form.
    void preparePeelTargets(ScreenBuffers *buffers);
    // The display set makes its opaque image and output at its first frame
    // that draws more than the background (a view with nothing in it holds
    // neither); once made, they follow every size of the set.
    void sizePictureTargets_width_height(ScreenBuffers *buffers, int width, int height);
    void preparePictureTargets(ScreenBuffers *buffers);
    // The opaque image and its depth, which the output shares (a preview set's
    // output has no depth).
    void allocateIntermediateBuffer_width_height(ScreenBuffers *buffers, int width, int height);
    void prepareDepthTarget(ScreenBuffers *buffers);
    void specifyDepthTarget_width_height(ScreenBuffers *buffers, int width, int height);
    static void attachDepthTargetToOutput(const ScreenBuffers &buffers);
    void allocateBackgroundBuffer_width_height(ScreenBuffers *buffers, int width, int height);
    void allocateOutputBuffer_width_height(ScreenBuffers *buffers, int width, int height);
    void allocateAABuffer_width_height(ScreenBuffers *buffers, int width, int height);
    // Give the memory of the anti-aliasing target, or of the peel layers with
    // their depths, back; the next use makes them again at the set's size.
    void releaseAABuffer(ScreenBuffers *buffers);
    void releasePeelTargets(ScreenBuffers *buffers);

private:
    // An immediate delete that also leaves the registry, so teardown does not
    // delete the name a second time (by then perhaps another object's).
    void deleteTextureAtOnce(GLuint &name);

    TQGLNameRegistry &m_names;
    const ScreenBuffers &m_displaySet;
    bool m_useArrayTextures = false;
};
