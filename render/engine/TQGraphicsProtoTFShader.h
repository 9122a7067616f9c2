#pragma once

#include "render/engine/TQGraphicsDeferredProtoShader.h"

#include <QByteArray>

#include <vector>

// A transform-feedback catalogue entry: its stage files, compiled at the first
// link, and the output names, captured interleaved in this order.
class TQGraphicsProtoTFShader : public TQGraphicsDeferredProtoShader
{
public:
    TQGraphicsProtoTFShader(QByteArray prelude, std::vector<Stage> stages, std::vector<QByteArray> varyings)
        : TQGraphicsDeferredProtoShader(std::move(prelude), std::move(stages)), m_varyings(std::move(varyings))
    {
    }

    const std::vector<QByteArray> &varyings() const { return m_varyings; }

    // As the plain entry, with the varyings set before the link; the stage
    // objects are kept when the link fails.
    GLuint compile() override;

private:
    std::vector<QByteArray> m_varyings;
};
