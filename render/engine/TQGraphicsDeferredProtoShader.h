#pragma once

#include "render/engine/TQGraphicsProtoShader.h"

#include <QString>

// A catalogue entry whose stage files are compiled only when a program of it
// is first linked: start-up compiles nothing, and a view pays only for the
// programs its frames draw with. The prelude of the catalogue's profile is
// kept with the entry. A stage that does not compile is logged then, with the
// compiler's info log, as the link that needed it fails.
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

protected:
    void compileStageFiles();

private:
    QByteArray m_prelude;
    std::vector<Stage> m_stageFiles;
    bool m_stagesCompiled = false;
};
