/*
 * Records two different GL errors in an offscreen context and checks that a single checkGLError
 * call on a plane leaves none pending.
 */
#include "tests/render/OffscreenGLContext.h"

#include "model/TQLatticePlane.h"
#include "render/engine/TQModelGraphicsGL.h"

#include <gtest/gtest.h>

namespace {

TEST(TQLatticePlaneGLErrors, PendingErrorsAreReadAndDiscarded)
{
    OffscreenGLContext context(4, 1, 4);
    ASSERT_TRUE(context.isReady());
    const std::shared_ptr<TQModelGraphics> previous = TQModelGraphics::install(std::make_shared<TQModelGraphicsGL>());
    // Two different errors are recorded, each reported by its own glGetError.
    glEnable(GL_INVALID_ENUM);
    // A core profile rejects a buffer name that glGenBuffers never returned.
    glBindBuffer(GL_ARRAY_BUFFER, 0xFFFFFFu);
    TQLatticePlane().checkGLError();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    TQModelGraphics::install(previous);
}

} // namespace
