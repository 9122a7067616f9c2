#include "render/engine/TQGraphicsEngine.h"

#include "platform/TQLog.h"
#include "platform/TQResources.h"
#include "render/engine/TQGraphicsDeferredProtoShader.h"
#include "render/engine/TQGraphicsProtoTFShader.h"
#include "render/engine/TQGraphicsShader.h"
#include "render/engine/TQShaderIncludes.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString stagePath(const QString &stageName, const QString &extension)
{
    return TQResources::resourcesPath() + QStringLiteral("/Shaders/%1.%2").arg(stageName, extension);
}

// Stage names that are another stage file compiled with a define before its
// text: the solid bonds' records-as-built vertex stage in its two-colour and
// striped forms, and the rendered ellipsoids' fragment stage for the 3.2
// path's coarse mesh.
struct StageVariant {
    const char *name;
    const char *file;
    const char *defines;
};
constexpr StageVariant kStageVariants[] = {
    {"bondShader320Dual", "bondShader320", "\n#define TQ_BOND_BANDS 2\n"},
    {"bondShader320Multi", "bondShader320", "\n#define TQ_BOND_BANDS 9\n"},
    {"ellipsoidRenderedShader320", "ellipsoidRenderedShader", "\n#define TQ_NORMAL_FROM_UNIT_SPHERE 1\n"},
};

// The file and defines a stage name stands for.
TQGraphicsDeferredProtoShader::Stage stageNamed(const QString &stageName, const QString &extension, GLenum type)
{
    for (const StageVariant &variant : kStageVariants) {
        if (stageName == QLatin1String(variant.name))
            return {stagePath(QString::fromLatin1(variant.file), extension), type, QByteArray(variant.defines)};
    }
    return {stagePath(stageName, extension), type, {}};
}

QString shaderInfoLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return QString();
    QByteArray text(length, '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return QString::fromUtf8(text.constData());
}

// Files an entry, deleting the stage objects of the entry it replaces.
void storeCatalogueEntry(const QString &name, std::shared_ptr<TQGraphicsProtoShader> entry)
{
    std::shared_ptr<TQGraphicsProtoShader> &slot = TQGraphicsEngine::shaderPrograms()[name];
    if (slot)
        slot->deleteStages();
    slot = std::move(entry);
}

using CatalogueStage = TQGraphicsDeferredProtoShader::Stage;

std::vector<CatalogueStage> vertexGeometryFragmentStages(const QString &vertex, const QString &geometry,
                                                         const QString &fragment)
{
    return {stageNamed(vertex, QStringLiteral("vert"), GL_VERTEX_SHADER),
            stageNamed(geometry, QStringLiteral("geom"), GL_GEOMETRY_SHADER),
            stageNamed(fragment, QStringLiteral("frag"), GL_FRAGMENT_SHADER)};
}

// A named stage of the given file extension; nothing for a null name.
void addNamedStage(std::vector<CatalogueStage> &stages, const QString &stageName, const QString &extension,
                   GLenum type)
{
    if (!stageName.isNull())
        stages.push_back(stageNamed(stageName, extension, type));
}

} // namespace

TQGraphicsEngine::ShaderCatalogue &TQGraphicsEngine::shaderPrograms()
{
    static ShaderCatalogue catalogue;
    return catalogue;
}

GLuint TQGraphicsEngine::loadShaderProgram_shaderType(const QString &path, GLenum shaderType)
{
    return compileStageFile_withPrelude_shaderType(path, m_shaderConstants.toUtf8(), shaderType);
}

GLuint TQGraphicsEngine::compileStageFile_withPrelude_shaderType(const QString &path, const QByteArray &prelude,
                                                                 GLenum shaderType)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        TQLog::processLog(QStringLiteral("Null source for shader %1").arg(path));
        return 0;
    }
    QString failure;
    const std::optional<QByteArray> body = TQShaderIncludes::resolved(file.readAll(), path, &failure);
    if (!body) {
        TQLog::processLog(QStringLiteral("Shader compilation failed for %1").arg(path));
        TQLog::processLog(failure);
        return 0;
    }
    const QByteArray source = prelude + *body;
    const char *text = source.constData();
    const GLint length = GLint(source.size());

    const GLuint shader = glCreateShader(shaderType);
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        TQLog::processLog(QStringLiteral("Shader compilation failed for %1").arg(path));
        TQLog::processLog(shaderInfoLog(shader));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void TQGraphicsEngine::compileShaderSource(const QString &name)
{
    std::vector<CatalogueStage> stages;
    for (const auto &[extension, shaderType] : m_shaderExtensions) {
        const QString path = stagePath(name, extension);
        if (QFileInfo::exists(path))
            stages.push_back({path, shaderType, {}});
    }
    if (stages.empty()) {
        TQLog::processLog(QStringLiteral("Source code for shader '%1' does not exist!").arg(name));
        return;
    }
    storeCatalogueEntry(name,
                        std::make_shared<TQGraphicsDeferredProtoShader>(m_shaderConstants.toUtf8(), std::move(stages)));
}

void TQGraphicsEngine::
    compileShaderSourceFromVertexShader_TessControlShader_TessEvalShader_GeometryShader_FragmentShader_withName(
        const QString &vertex, const QString &tessControl, const QString &tessEval, const QString &geometry,
        const QString &fragment, const QString &name)
{
    std::vector<CatalogueStage> stages;
    for (const auto &[stageName, extension] : {std::pair{vertex, QStringLiteral("vert")},
                                               std::pair{tessControl, QStringLiteral("tcnt")},
                                               std::pair{tessEval, QStringLiteral("tevl")},
                                               std::pair{geometry, QStringLiteral("geom")},
                                               std::pair{fragment, QStringLiteral("frag")}})
        addNamedStage(stages, stageName, extension, m_shaderExtensions.at(extension));
    storeCatalogueEntry(name,
                        std::make_shared<TQGraphicsDeferredProtoShader>(m_shaderConstants.toUtf8(), std::move(stages)));
}

void TQGraphicsEngine::compileShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(
    const QString &vertex, const QString &geometry, const QString &fragment, const QString &name,
    const QByteArray &defines)
{
    deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(vertex, geometry, fragment, name,
                                                                                   defines);
}

void TQGraphicsEngine::deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName(
    const QString &vertex, const QString &geometry, const QString &fragment, const QString &name)
{
    deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(vertex, geometry, fragment, name,
                                                                                   QByteArray());
}

void TQGraphicsEngine::deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(
    const QString &vertex, const QString &geometry, const QString &fragment, const QString &name,
    const QByteArray &defines)
{
    storeCatalogueEntry(name, std::make_shared<TQGraphicsDeferredProtoShader>(
                                  m_shaderConstants.toUtf8() + defines,
                                  vertexGeometryFragmentStages(vertex, geometry, fragment)));
}

void TQGraphicsEngine::deferShaderSourceFromVertexShader_FragmentShader_withName_defines(const QString &vertex,
                                                                                        const QString &fragment,
                                                                                        const QString &name,
                                                                                        const QByteArray &defines)
{
    std::vector<CatalogueStage> stages{
        stageNamed(vertex, QStringLiteral("vert"), GL_VERTEX_SHADER),
        stageNamed(fragment, QStringLiteral("frag"), GL_FRAGMENT_SHADER)};
    storeCatalogueEntry(name, std::make_shared<TQGraphicsDeferredProtoShader>(m_shaderConstants.toUtf8() + defines,
                                                                               std::move(stages)));
}

void TQGraphicsEngine::compileTFShader_withVaryings_count(const QString &name, const char *const *varyings, int count)
{
    std::vector<CatalogueStage> stages{stageNamed(name, QStringLiteral("vert"), GL_VERTEX_SHADER)};
    if (QFileInfo::exists(stagePath(name, QStringLiteral("geom"))))
        stages.push_back(stageNamed(name, QStringLiteral("geom"), GL_GEOMETRY_SHADER));
    std::vector<QByteArray> names;
    for (int index = 0; index < count; ++index)
        names.emplace_back(varyings[index]);
    storeCatalogueEntry(name, std::make_shared<TQGraphicsProtoTFShader>(m_shaderConstants.toUtf8(), std::move(stages),
                                                                         std::move(names)));
}

GLuint TQGraphicsEngine::setActiveShaderProgram(const QString &name)
{
    requireGUIThread("setActiveShaderProgram");
    std::shared_ptr<TQGraphicsShader> linked;
    const auto local = m_localShaderPrograms.find(name);
    if (local != m_localShaderPrograms.end())
        linked = local->second;
    else
        linked = linkCatalogueEntry(name);

    const GLuint program = linked ? linked->shaderProgram() : 0;
    glUseProgram(program);
    m_currentShaderProgram = program;
    return program;
}

std::shared_ptr<TQGraphicsShader> TQGraphicsEngine::linkCatalogueEntry(const QString &name)
{
    const auto entry = shaderPrograms().find(name);
    if (entry == shaderPrograms().end()) {
        TQLog::processLog(QStringLiteral("Shader code does not exist for a program named %1!").arg(name));
        return nullptr;
    }
    activateContext();
    const GLuint program = entry->second->compile();
    if (program == 0) {
        TQLog::processLog(QStringLiteral("Failed to compile shader Program: %1").arg(name));
        return nullptr;
    }
    auto linked = std::make_shared<TQGraphicsShader>();
    linked->initWithShaderProgram_name(program, name);
    m_localShaderPrograms[name] = linked;
    return linked;
}

GLuint TQGraphicsEngine::createProgram(const std::vector<GLuint> &stages)
{
    const GLuint program = TQGraphicsProtoShader::linkStages(stages, {});
    if (program == 0) {
        for (GLuint stage : stages) {
            if (stage != 0)
                glDeleteShader(stage);
        }
    }
    return program;
}

void TQGraphicsEngine::printProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    QByteArray text(std::max(length, 1), '\0');
    if (length > 0)
        glGetProgramInfoLog(program, length, nullptr, text.data());
    TQLog::processLog(QString::fromUtf8(text.constData()));
}
