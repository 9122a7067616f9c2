/*
 * Turns the GL's error and framebuffer status codes into readable log lines. Both checks ask about
 * the current context and return normally whatever they find, so a caller learns of a problem from
 * the log only.
 */
#include "render/engine/TQGLChecks.h"

#include "platform/TQLog.h"

QString TQGLChecks::translateGLError(GLenum code)
{
    switch (code) {
    case GL_INVALID_ENUM: return QStringLiteral("500: Invalid enum");
    case GL_INVALID_VALUE: return QStringLiteral("501: Invalid value");
    case GL_INVALID_OPERATION: return QStringLiteral("502: Invalid operation");
    case GL_INVALID_FRAMEBUFFER_OPERATION: return QStringLiteral("506: Invalid framebuffer operation");
    case GL_INVALID_INDEX: return QStringLiteral("Invalid index");
    // Codes without a case come out as bare hexadecimal digits: 0x505 gives "505".
    default: return QString::asprintf("%x", unsigned(code));
    }
}

void TQGLChecks::checkGLError()
{
    // Reading an error also clears it. One call takes one error, so others that are pending stay
    // for a later check.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        TQLog::processLog(QStringLiteral("TQGraphicsEngine detected an OpenGL error: %1").arg(translateGLError(error)));
}

void TQGLChecks::checkFrameBufferObject()
{
    // GL_FRAMEBUFFER means the draw binding here; a framebuffer bound only for reading is not
    // examined.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    const char *message = nullptr;
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE: return;
    // Zero is no status: it means the query itself raised a GL error, which stays pending for
    // checkGLError.
    case 0: message = "Something else went wrong :-/"; break;
    case GL_FRAMEBUFFER_UNDEFINED: message = "Undefined framebuffer"; break;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: message = "Incomplete attachment"; break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: message = "Incomplete missing attachment"; break;
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: message = "Incomplete draw buffer"; break;
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: message = "Incomplete read buffer"; break;
    case GL_FRAMEBUFFER_UNSUPPORTED: message = "Unsupported"; break;
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: message = "Incomplete multisample"; break;
    case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS: message = "Incomplete layer targets"; break;
    default: message = "An, apparently, unknown error occurred!"; break;
    }
    TQLog::processLog(QString::fromLatin1(message));
}
