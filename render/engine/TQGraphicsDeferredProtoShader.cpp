/*
 * Compiles the entry's stage files into m_shaderStages on the first compile(), then leaves the
 * linking to the base class; later calls go straight to linking.
 */
#include "render/engine/TQGraphicsDeferredProtoShader.h"

#include "render/engine/TQShaderCatalogue.h"

void TQGraphicsDeferredProtoShader::compileStageFiles()
{
    if (m_stagesCompiled)
        return;
    m_stagesCompiled = true;
    for (const Stage &stage : m_stageFiles)
        m_shaderStages.push_back(TQShaderCatalogue::compileStageFile_withPrelude_shaderType(
            stage.path, m_prelude + stage.defines, stage.type));
}

GLuint TQGraphicsDeferredProtoShader::compile()
{
    compileStageFiles();
    return TQGraphicsProtoShader::compile();
}
