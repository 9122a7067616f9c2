#pragma once

#include "render/engine/TQGraphicsProtoShader.h"

#include <QString>

// A catalogue entry whose stage files are compiled only when a program of it
// is first linked, for programs that many frames never use: start-up does not
// pay for them. The prelude of the catalogue's profile is kept with the entry.
class TQGraphicsDeferredProtoShader : public TQGraphicsProtoShader
{
public:
    struct Stage {
        QString path;
        GLenum type = 0;
        // Put after the prelude, before the file's text.
        QByteArray defines;
    };

    TQGraphicsDeferredProtoShader(QByteArray prelude, std::vector<Stage> stages)
        : m_prelude(std::move(prelude)), m_stageFiles(std::move(stages))
    {
    }

    bool stagesCompiled() const { return m_stagesCompiled; }

    // Compiles the stages in the current context on the first call (once: a
    // stage that fails stays failed), then links as any entry does.
    GLuint compile() override;

private:
    QByteArray m_prelude;
    std::vector<Stage> m_stageFiles;
    bool m_stagesCompiled = false;
};
