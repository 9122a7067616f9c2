/*
 * Turns compiled stage objects into linked programs, reporting every failure as 0 with a log
 * entry. Both the plain compile and callers holding their own stage list go through linkStages,
 * which leaves the stage objects alive; compile alone deletes them when the link fails.
 */
#include "render/engine/TQGraphicsProtoShader.h"

#include "platform/TQLog.h"
#include "render/engine/TQShaderCatalogue.h"

#include <algorithm>

namespace {

bool linkSucceeded(GLuint program)
{
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

void setVaryings(GLuint program, const std::vector<QByteArray> &varyings)
{
    // These pointers borrow the byte arrays' storage, which must last until the GL call returns.
    // The names take effect at the next link, so this has to run before glLinkProgram.
    std::vector<const char *> names;
    names.reserve(varyings.size());
    for (const QByteArray &varying : varyings)
        names.push_back(varying.constData());
    glTransformFeedbackVaryings(program, GLsizei(names.size()), names.data(), GL_INTERLEAVED_ATTRIBS);
}

} // namespace

GLuint TQGraphicsProtoShader::linkStages(const std::vector<GLuint> &stages, const std::vector<QByteArray> &varyings)
{
    // Checked before a program is created, so there is nothing to delete on this path.
    if (stages.empty() || std::find(stages.begin(), stages.end(), GLuint(0)) != stages.end()) {
        TQLog::processLog(QStringLiteral("Program linking failed"));
        TQLog::processLog(QStringLiteral("A stage of the program is missing or did not compile"));
        return 0;
    }
    const GLuint program = glCreateProgram();
    for (GLuint stage : stages)
        glAttachShader(program, stage);
    if (!varyings.empty())
        setVaryings(program, varyings);
    glLinkProgram(program);
    // The linked program keeps working without its stages, and a stage still attached would
    // outlive its glDeleteShader call.
    for (GLuint stage : stages)
        glDetachShader(program, stage);
    if (linkSucceeded(program))
        return program;

    TQLog::processLog(QStringLiteral("Program linking failed"));
    // The log belongs to the program, so it is read before the deletion.
    TQShaderCatalogue::printProgramLog(program);
    glDeleteProgram(program);
    return 0;
}

GLuint TQGraphicsProtoShader::compile()
{
    const GLuint program = linkStages(m_shaderStages, {});
    if (program == 0)
        deleteStages();
    return program;
}

void TQGraphicsProtoShader::deleteStages()
{
    for (GLuint &stage : m_shaderStages) {
        if (stage != 0)
            glDeleteShader(stage);
        // Zeroing in place makes a second call harmless and lets linkStages reject the entry.
        stage = 0;
    }
}
