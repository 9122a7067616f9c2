#pragma once

#include "render/engine/TQGraphicsProtoShader.h"

#include <QByteArray>

#include <vector>

// A transform-feedback catalogue entry: its stages and the output names,
// captured interleaved in this order.
class TQGraphicsProtoTFShader : public TQGraphicsProtoShader
{
public:
    TQGraphicsProtoTFShader() = default;
    TQGraphicsProtoTFShader(std::vector<GLuint> stages, std::vector<QByteArray> varyings)
        : TQGraphicsProtoShader(std::move(stages)), m_varyings(std::move(varyings))
    {
    }

    const std::vector<QByteArray> &varyings() const { return m_varyings; }

    // As the plain entry, with the varyings set before the link; the stage
    // objects are kept when the link fails.
    GLuint compile() override;

private:
    std::vector<QByteArray> m_varyings;
};
