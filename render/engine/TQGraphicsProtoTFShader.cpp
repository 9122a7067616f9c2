#include "render/engine/TQGraphicsProtoTFShader.h"

GLuint TQGraphicsProtoTFShader::compile()
{
    return linkStages(m_shaderStages, m_varyings);
}
