/*
 * Compiles the stage files before linking, because the link reads m_shaderStages.
 */
#include "render/engine/TQGraphicsProtoTFShader.h"

GLuint TQGraphicsProtoTFShader::compile()
{
    compileStageFiles();
    return linkStages(m_shaderStages, m_varyings);
}
