#pragma once

// Compiling a shader stage of a test's own program, with the compiler's log
// as the test failure when it does not compile.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

inline GLuint compileTestStage(GLenum type, const char *source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ADD_FAILURE() << "stage failed to compile: " << log;
    }
    return shader;
}
