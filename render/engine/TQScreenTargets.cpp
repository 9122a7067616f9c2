/*
 * Turns a set of screen buffers into GL textures and framebuffers as frames come to need them,
 * with a zero name standing for a target not made yet. The sizing methods record the set's size
 * and peel form and resize what exists; the prepare methods later read that record to make what is
 * missing, so a set must be sized before it is prepared. The opaque depth is joined to the output
 * from whichever of the two is made last. The allocations finish by binding framebuffer 0, so
 * callers bind their own target afterwards.
 */
#include "render/engine/TQScreenTargets.h"

#include "render/engine/TQGLChecks.h"
#include "render/engine/TQGLNameRegistry.h"

#include <algorithm>
#include <utility>

namespace {

// Works on the texture bound to the target, so the caller binds first. The minifying filter
// matters beyond looks: GL's default one expects mipmaps, and with level 0 alone the texture would
// be incomplete.
void setLinearClampedSampling(GLenum target)
{
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Leaves the texture bound to GL_TEXTURE_2D. A second call on the same name replaces its storage,
// which is how most targets are resized without new names. The null data pointer leaves the texels
// undefined until something clears or draws them.
void specifyTexture2D(GLuint texture, GLint internalFormat, int width, int height, GLenum format, GLenum type)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    setLinearClampedSampling(GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
}

void specifyColourTexture(GLuint texture, int width, int height)
{
    specifyTexture2D(texture, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE);
}

void specifyDepthTexture(GLuint texture, int width, int height)
{
    specifyTexture2D(texture, GL_DEPTH_COMPONENT32F, width, height, GL_DEPTH_COMPONENT, GL_FLOAT);
}

// The array counterpart of specifyColourTexture: kPeelLayers images of one size under a single
// name.
void specifyLayerArray(GLuint texture, int width, int height)
{
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    setLinearClampedSampling(GL_TEXTURE_2D_ARRAY);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, width, height, ScreenBuffers::kPeelLayers, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
}

// The draw buffer list belongs to the bound framebuffer, not to the context, so this has to run
// while the target's own framebuffer is still bound.
void drawToColourAttachmentZeroOnly()
{
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &drawBuffer);
}

} // namespace

// The display set is kept by reference and later recognised by its address, so both arguments must
// outlive this object, and a copy of the display set would count as another set.
TQScreenTargets::TQScreenTargets(TQGLNameRegistry &names, const ScreenBuffers &displaySet)
    : m_names(names), m_displaySet(displaySet)
{
}

// Zeroes the caller's name, so the zero tests elsewhere see the target as missing and a repeated
// call does nothing.
void TQScreenTargets::deleteTextureAtOnce(GLuint &name)
{
    if (name == 0)
        return;
    glDeleteTextures(1, &name);
    m_names.forgetTexture(name);
    name = 0;
}

// Overwrites names without deleting anything, so it is meant for a set that owns no targets yet; a
// live set would lose track of its textures and framebuffers.
void TQScreenTargets::initialiseTexturesAndBuffers(ScreenBuffers *buffers)
{
    buffers->ABufferTexture = 0;
    // The first element speaks for the whole array: the layer textures are generated together and
    // deleted together, so the other methods test index 0 alone.
    buffers->ABufferTextures[0] = 0;
    buffers->ABufferFramebuffer = 0;
    buffers->ABufferDepthFramebuffer = 0;
    buffers->ABufferMinDepthTexture = {0, 0};
    buffers->ABufferMinDepthFBO = {0, 0};
    buffers->IntermediateBuffer = 0;
    buffers->IntermediateFramebuffer = 0;
    buffers->OutputBuffer = 0;
    buffers->OutputFramebuffer = 0;
    buffers->BackgroundTexture = 0;
    buffers->BackgroundFramebuffer = 0;
    buffers->backgroundSize = {};
    buffers->Ready = false;
    buffers->isPreview = false;
    buffers->transparentBackground = false;
}

void TQScreenTargets::allocateTransparencyBuffers_width_height(ScreenBuffers *buffers, int width, int height)
{
    TQGLChecks::checkGLError();
    // These two textures get new names at each allocation, while their framebuffers keep theirs
    // and have the new textures attached in the last loop.
    for (GLuint &texture : buffers->ABufferMinDepthTexture)
        deleteTextureAtOnce(texture);
    m_names.generateTextures_count(buffers->ABufferMinDepthTexture.data(), 2);

    // The framebuffer and its depth texture are generated together, so one test covers both. Code
    // that drops one has to drop the other, as releasePeelTargets does.
    if (buffers->ABufferFramebuffer == 0) {
        m_names.generateFrameBuffers_count(&buffers->ABufferFramebuffer, 1);
        m_names.generateTextures_count(&buffers->ABufferDepthTexture, 1);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, buffers->ABufferFramebuffer);

    // Each branch first gives up what the other form left behind, so a set that changes form does
    // not hold its layers twice. The member decides here, not the form recorded in the set.
    if (m_useArrayTextures) {
        if (buffers->ABufferTextures[0] != 0) {
            for (GLuint &texture : buffers->ABufferTextures)
                deleteTextureAtOnce(texture);
        }
        if (buffers->ABufferTexture == 0)
            m_names.generateTextures_count(&buffers->ABufferTexture, 1);
        specifyLayerArray(buffers->ABufferTexture, width, height);
        // Layer 0 is attached to make the framebuffer complete for the check below; the other
        // layers get storage but no attachment here.
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, buffers->ABufferTexture, 0, 0);
        TQGLChecks::checkGLError();
    } else {
        deleteTextureAtOnce(buffers->ABufferTexture);
        if (buffers->ABufferTextures[0] == 0)
            m_names.generateTextures_count(buffers->ABufferTextures.data(), ScreenBuffers::kPeelLayers);
        for (GLuint texture : buffers->ABufferTextures)
            specifyColourTexture(texture, width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffers->ABufferTextures[0], 0);
    }

    TQGLChecks::checkGLError();
    specifyDepthTexture(buffers->ABufferDepthTexture, width, height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, buffers->ABufferDepthTexture, 0);
    TQGLChecks::checkGLError();

    // The programs' second output (the layer mask) has no target and is dropped.
    drawToColourAttachmentZeroOnly();
    TQGLChecks::checkFrameBufferObject();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // The new storage has undefined texels. This clears the attached layer 0 and leaves the other
    // layers as they are.
    glClear(GL_COLOR_BUFFER_BIT);

    if (buffers->ABufferDepthFramebuffer == 0)
        m_names.generateFrameBuffers_count(&buffers->ABufferDepthFramebuffer, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, buffers->ABufferDepthFramebuffer);
    // The same depth texture hangs on both framebuffers, so this one reaches the peel depth
    // without a colour attachment.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, buffers->ABufferDepthTexture, 0);

    for (GLuint texture : buffers->ABufferMinDepthTexture)
        specifyDepthTexture(texture, width, height);
    if (buffers->ABufferMinDepthFBO[0] == 0)
        m_names.generateFrameBuffers_count(buffers->ABufferMinDepthFBO.data(), 2);
    for (int i = 0; i < 2; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, buffers->ABufferMinDepthFBO[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, buffers->ABufferMinDepthTexture[i],
                               0);
        TQGLChecks::checkGLError();
        TQGLChecks::checkFrameBufferObject();
    }

    // Size and form are recorded together because preparePeelTargets rebuilds from them once the
    // targets have been released.
    buffers->size = {std::uint32_t(width), std::uint32_t(height)};
    buffers->peelLayersInOneArray = m_useArrayTextures;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void TQScreenTargets::sizeTransparencyBuffers_width_height(ScreenBuffers *buffers, int width, int height)
{
    // A set that has peeled keeps its targets at every size (a translucent
    // scene peels again in its next frame); one that never did stays without.
    if (buffers->holdsPeelTargets()) {
        allocateTransparencyBuffers_width_height(buffers, width, height);
        return;
    }
    // Nothing is allocated for such a set; the size and form noted here are what
    // preparePeelTargets uses later.
    buffers->size = {std::uint32_t(width), std::uint32_t(height)};
    buffers->peelLayersInOneArray = m_useArrayTextures;
}

void TQScreenTargets::preparePeelTargets(ScreenBuffers *buffers)
{
    if (buffers->holdsPeelTargets())
        return;
    // Peeling starts from the opaque image's depth.
    prepareDepthTarget(buffers);
    // The allocation reads the member, so the set's recorded form stands in for it during the
    // call. If a set was sized while the member was false and it has since become true, this set
    // still gets a texture per layer, and sets sized afterwards get the array.
    const bool currentForm = m_useArrayTextures;
    m_useArrayTextures = buffers->peelLayersInOneArray;
    allocateTransparencyBuffers_width_height(buffers, int(buffers->size[0]), int(buffers->size[1]));
    m_useArrayTextures = currentForm;
}

// The two targets are tested apart, because one can exist without the other. A missing one stays
// missing until preparePictureTargets.
void TQScreenTargets::sizePictureTargets_width_height(ScreenBuffers *buffers, int width, int height)
{
    if (buffers->IntermediateFramebuffer != 0)
        allocateIntermediateBuffer_width_height(buffers, width, height);
    if (buffers->OutputFramebuffer != 0)
        allocateOutputBuffer_width_height(buffers, width, height);
}

// Takes the recorded size, which the transparency sizing methods write, so one of them must have
// run first. Targets that already exist are left alone.
void TQScreenTargets::preparePictureTargets(ScreenBuffers *buffers)
{
    const int width = int(buffers->size[0]);
    const int height = int(buffers->size[1]);
    if (buffers->IntermediateFramebuffer == 0)
        allocateIntermediateBuffer_width_height(buffers, width, height);
    if (buffers->OutputFramebuffer == 0)
        allocateOutputBuffer_width_height(buffers, width, height);
}

// Names are made on the first call and kept, so a resize takes the same path with new storage. An
// existing depth is respecified at the end, since it has to follow the colour image's size.
void TQScreenTargets::allocateIntermediateBuffer_width_height(ScreenBuffers *buffers, int width, int height)
{
    if (buffers->IntermediateFramebuffer == 0)
        m_names.generateFrameBuffers_count(&buffers->IntermediateFramebuffer, 1);
    if (buffers->IntermediateBuffer == 0)
        m_names.generateTextures_count(&buffers->IntermediateBuffer, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, buffers->IntermediateFramebuffer);
    specifyColourTexture(buffers->IntermediateBuffer, width, height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffers->IntermediateBuffer, 0);
    drawToColourAttachmentZeroOnly();
    TQGLChecks::checkFrameBufferObject();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The display's depth waits for its first opaque pass (after the import a
    // document's first frame follows, not before it); the other sets draw
    // whenever they are sized.
    if (buffers != &m_displaySet || buffers->IntermediateDepthRenderbuffer != 0)
        specifyDepthTarget_width_height(buffers, width, height);
}

// The depth is a texture, whatever the field's name says. The opaque framebuffer must exist
// already, because attaching a texture while framebuffer 0 is bound is a GL error.
void TQScreenTargets::specifyDepthTarget_width_height(ScreenBuffers *buffers, int width, int height)
{
    if (buffers->IntermediateDepthRenderbuffer == 0)
        m_names.generateTextures_count(&buffers->IntermediateDepthRenderbuffer, 1);
    specifyDepthTexture(buffers->IntermediateDepthRenderbuffer, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, buffers->IntermediateFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, buffers->IntermediateDepthRenderbuffer,
                           0);
    TQGLChecks::checkFrameBufferObject();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    attachDepthTargetToOutput(*buffers);
}

// Does nothing when the depth exists or when there is no opaque image to attach it to, so it can
// be called ahead of every pass that needs depth.
void TQScreenTargets::prepareDepthTarget(ScreenBuffers *buffers)
{
    if (buffers->IntermediateDepthRenderbuffer != 0 || buffers->IntermediateFramebuffer == 0)
        return;
    specifyDepthTarget_width_height(buffers, int(buffers->size[0]), int(buffers->size[1]));
}

// Called after both the depth and the output allocation, and returns quietly until both exist, so
// either may be made first.
void TQScreenTargets::attachDepthTargetToOutput(const ScreenBuffers &buffers)
{
    // What draws over the composite (the cell over the picture, the axes on
    // top) clears and reuses the opaque image's depth: the opaque pass is done
    // with it by then, and a depth of the output's own would cost as much again.
    if (buffers.isPreview || buffers.OutputFramebuffer == 0 || buffers.IntermediateDepthRenderbuffer == 0)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, buffers.OutputFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, buffers.IntermediateDepthRenderbuffer,
                           0);
    TQGLChecks::checkFrameBufferObject();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void TQScreenTargets::allocateBackgroundBuffer_width_height(ScreenBuffers *buffers, int width, int height)
{
    if (buffers->BackgroundFramebuffer == 0)
        m_names.generateFrameBuffers_count(&buffers->BackgroundFramebuffer, 1);
    if (buffers->BackgroundTexture == 0)
        m_names.generateTextures_count(&buffers->BackgroundTexture, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, buffers->BackgroundFramebuffer);
    specifyColourTexture(buffers->BackgroundTexture, width, height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffers->BackgroundTexture, 0);
    // The background's size is kept apart from the set's own, so the two may differ.
    buffers->backgroundSize = {std::uint32_t(width), std::uint32_t(height)};
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    drawToColourAttachmentZeroOnly();
    TQGLChecks::checkFrameBufferObject();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void TQScreenTargets::allocateOutputBuffer_width_height(ScreenBuffers *buffers, int width, int height)
{
    if (buffers->OutputFramebuffer == 0)
        m_names.generateFrameBuffers_count(&buffers->OutputFramebuffer, 1);
    if (buffers->OutputBuffer == 0)
        m_names.generateTextures_count(&buffers->OutputBuffer, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, buffers->OutputFramebuffer);
    specifyColourTexture(buffers->OutputBuffer, width, height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffers->OutputBuffer, 0);
    drawToColourAttachmentZeroOnly();
    TQGLChecks::checkFrameBufferObject();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    attachDepthTargetToOutput(*buffers);
}

// A colour target alone: it takes no part in the depth that the opaque image and the output share.
void TQScreenTargets::allocateAABuffer_width_height(ScreenBuffers *buffers, int width, int height)
{
    if (buffers->AAFramebuffer == 0)
        m_names.generateFrameBuffers_count(&buffers->AAFramebuffer, 1);
    if (buffers->AABuffer == 0)
        m_names.generateTextures_count(&buffers->AABuffer, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, buffers->AAFramebuffer);
    specifyColourTexture(buffers->AABuffer, width, height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffers->AABuffer, 0);
    drawToColourAttachmentZeroOnly();
    TQGLChecks::checkFrameBufferObject();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The framebuffer field is zeroed as its name is handed over, so the next allocation generates a
// new one.
void TQScreenTargets::releaseAABuffer(ScreenBuffers *buffers)
{
    if (buffers->AAFramebuffer != 0)
        m_names.destroyFramebuffer(std::exchange(buffers->AAFramebuffer, 0u));
    deleteTextureAtOnce(buffers->AABuffer);
}

// The recorded size and form stay, so preparePeelTargets can make the same targets again. The
// opaque image's depth is not touched.
void TQScreenTargets::releasePeelTargets(ScreenBuffers *buffers)
{
    if (!buffers->holdsPeelTargets())
        return;
    deleteTextureAtOnce(buffers->ABufferTexture);
    if (buffers->ABufferTextures[0] != 0) {
        for (GLuint &texture : buffers->ABufferTextures)
            deleteTextureAtOnce(texture);
    }
    deleteTextureAtOnce(buffers->ABufferDepthTexture);
    for (GLuint &texture : buffers->ABufferMinDepthTexture)
        deleteTextureAtOnce(texture);
    // The list holds copies of the names, so destroying them leaves the fields unchanged. They are
    // zeroed by hand below; otherwise the next allocation would take the dead names for live
    // framebuffers.
    for (GLuint framebuffer : {buffers->ABufferFramebuffer, buffers->ABufferDepthFramebuffer,
                               buffers->ABufferMinDepthFBO[0], buffers->ABufferMinDepthFBO[1]}) {
        if (framebuffer != 0)
            m_names.destroyFramebuffer(framebuffer);
    }
    buffers->ABufferFramebuffer = 0;
    buffers->ABufferDepthFramebuffer = 0;
    buffers->ABufferMinDepthFBO = {0, 0};
}
