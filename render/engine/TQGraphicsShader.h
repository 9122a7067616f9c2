/*
 * Pairs a linked program's number with its name; it has no destructor of its own, so dropping the
 * object leaves the GL program alive.
 */
#pragma once

#include <epoxy/gl.h>

#include <QString>

// One engine's linked program of a catalogue name.
class TQGraphicsShader
{
public:
    TQGraphicsShader() = default;

    void initWithShaderProgram_name(GLuint program, const QString &name)
    {
        m_shaderProgram = program;
        m_name = name;
    }

    GLuint shaderProgram() const { return m_shaderProgram; }
    const QString &name() const { return m_name; }

private:
    GLuint m_shaderProgram = 0;
    QString m_name;
};
