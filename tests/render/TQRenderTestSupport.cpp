/*
 * Implements the scope objects, contexts and shader sources that the renderer tests build on. The
 * scope objects redirect process-wide state, such as the settings store, resources path or shader
 * catalogue, and undo or clear it when they go, so their order of declaration in a test matters. A
 * shader folder, for instance, has to exist before the engine that loads its stages.
 */
#include "TQRenderTestSupport.h"

#include "platform/TQResources.h"
#include "platform/TQUserDefaults.h"
#include "render/engine/TQPixelFormatAttributes.h"
#include "render/engine/TQShaderCatalogue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// The view and tests share the master context directly; the software renderer
// grants every version, so a 4.1 format serves both paths' contexts.
QSurfaceFormat testFormat()
{
    return TQPixelFormatAttributes::listB().surfaceFormat();
}

} // namespace

ScopedUserDefaults::ScopedUserDefaults()
{
    TQUserDefaults::useIsolatedStore(m_folder.filePath(QStringLiteral("defaults.ini")));
}

ScopedUserDefaults::~ScopedUserDefaults()
{
    // Moves on to another file name, so nothing the test stored can be read afterwards; the user's
    // own settings are not brought back.
    TQUserDefaults::useIsolatedStore(m_folder.filePath(QStringLiteral("after.ini")));
}

// The path of the real shaders is looked up in the initialiser, before setResourcesPath below
// changes where resources are found.
ScopedShaderFolder::ScopedShaderFolder()
    : m_realShaders(TQResources::pathForResource(QStringLiteral("Shaders")))
{
    // QFile::copy does not create directories, so this has to come before the copies.
    QDir(m_folder.path()).mkpath(QStringLiteral("Shaders"));
    copyRealStage(QStringLiteral("_constants320.glsl"));
    copyRealStage(QStringLiteral("_constants410.glsl"));
    TQResources::setResourcesPath(m_folder.path());
}

void ScopedShaderFolder::copyRealStage(const QString &fileName)
{
    // QFile::copy refuses to overwrite, so copying a stage that the test has already written
    // counts as a failure.
    EXPECT_TRUE(QFile::copy(m_realShaders + QLatin1Char('/') + fileName, stagePath(fileName))) << qPrintable(fileName);
}

ScopedShaderFolder::~ScopedShaderFolder()
{
    TQResources::setResourcesPath(QString());
}

QString ScopedShaderFolder::stagePath(const QString &fileName) const
{
    return m_folder.filePath(QStringLiteral("Shaders/") + fileName);
}

void ScopedShaderFolder::writeStage(const QString &fileName, const QByteArray &source)
{
    QFile file(stagePath(fileName));
    // Truncating lets a test replace a stage it wrote earlier. The file is closed on return, so
    // the text is on disk before an engine reads it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(source);
}

void ScopedShaderFolder::removeConstantsFiles()
{
    QFile::remove(stagePath(QStringLiteral("_constants320.glsl")));
    QFile::remove(stagePath(QStringLiteral("_constants410.glsl")));
}

// A null argument gives a context that shares with no other. It is left current, so a test can
// make GL calls right after building the view.
TestGraphView::TestGraphView(const std::shared_ptr<TQGraphicsContext> &shareWith)
    : m_context(TQOffscreenGraphicsContext::create(testFormat(), shareWith ? shareWith->openGLContext() : nullptr))
{
    if (m_context)
        m_context->makeCurrent();
}

ScopedMasterEngine::ScopedMasterEngine(int profile)
{
    m_context = TQOffscreenGraphicsContext::create(testFormat(), QOpenGLContext::globalShareContext());
    // The engine stays null both here and when its creation fails, so tests must check engine()
    // before using it.
    if (!m_context)
        return;
    m_engine = TQGraphicsEngine::createMasterWithGLProfile_context_textureRAM(profile, m_context, 0);
}

ScopedMasterEngine::~ScopedMasterEngine()
{
    // Deleting stages needs a current context, while the catalogue is emptied in any case. The
    // engine and then the context are destroyed after this body.
    if (m_context && m_context->makeCurrent()) {
        for (const auto &[name, entry] : TQShaderCatalogue::shaderPrograms())
            entry->deleteStages();
    }
    TQShaderCatalogue::shaderPrograms().clear();
}

std::optional<TQPixelFormat> grantIgnoringAcceleration(const TQPixelFormatAttributes &attributes)
{
    TQPixelFormatAttributes anyRenderer = attributes;
    // Only the copy is relaxed; the caller's list stays as it was, and a refusal is still passed
    // on as an empty result.
    anyRenderer.accelerated = false;
    std::optional<TQPixelFormat> format = TQPixelFormat::formatForAttributes(anyRenderer);
    // Labels the format with the profile of the list asked for, which decides the drawing path.
    if (format)
        format->profile = attributes.profile;
    return format;
}

QByteArray minimalVertexStage()
{
    return "layout(location = 0) in vec3 vPosition;\nvoid main() { gl_Position = vec4(vPosition, 1.0); }\n";
}

QByteArray minimalFragmentStage()
{
    return "out vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
}

QByteArray zeroLocationTransformFeedbackStage()
{
    // Alpha and axes get non-zero values while the location is zero, so the stage itself is valid
    // and it is the captured data that gives it away.
    return "layout(location = 0) in vec3 vPosition;\n"
           "out float tfAlpha;\nout vec3 tfLocation;\nflat out int tfStyle;\nout mat3 tfAxes;\n"
           "void main() { tfAlpha = 1.0; tfLocation = vec3(0.0); tfStyle = 0; tfAxes = mat3(1.0);"
           " gl_Position = vec4(vPosition, 1.0); }\n";
}
