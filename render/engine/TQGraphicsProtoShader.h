#pragma once

#include <epoxy/gl.h>

#include <QByteArray>

#include <vector>

// A catalogue entry: the compiled stage objects of one program, in the order
// they were compiled (0 for a stage that did not compile). Stage objects are
// shared by every context of the program, so each engine links its own
// program from them.
class TQGraphicsProtoShader
{
public:
    TQGraphicsProtoShader() = default;
    explicit TQGraphicsProtoShader(std::vector<GLuint> stages) : m_shaderStages(std::move(stages)) {}
    virtual ~TQGraphicsProtoShader() = default;

    const std::vector<GLuint> &shaderStages() const { return m_shaderStages; }

    // Links a new program from the stages in the current context; 0 on
    // failure, which is logged and deletes the entry's stage objects (so a
    // later attempt fails again without touching deleted names).
    virtual GLuint compile();

    // Deletes the stage objects (the entry leaves the catalogue).
    void deleteStages();

    // The link shared by every entry kind and TQShaderCatalogue::createProgram:
    // create, attach, set the varyings (interleaved) when there are any, link,
    // detach. A stage that did not compile (0) fails the link: a program
    // missing a stage must not pass for a working one.
    static GLuint linkStages(const std::vector<GLuint> &stages, const std::vector<QByteArray> &varyings);

protected:
    std::vector<GLuint> m_shaderStages;
};
