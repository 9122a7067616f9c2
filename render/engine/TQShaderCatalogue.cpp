/*
 * Builds catalogue entries out of stage names and, separately, compiles one stage file into a GL
 * shader object. The constants have to be read first, because an entry takes its own UTF-8 copy of
 * them when it is made and a later read does not reach entries already filed. The functions that
 * make entries gather a list of stages and file it under the program name, which replaces what was
 * there. Compiling puts a prelude before the file's text, its includes resolved, and needs a
 * current GL context; a failure is logged and gives 0.
 */
#include "render/engine/TQShaderCatalogue.h"

#include "platform/TQInternalInconsistency.h"
#include "platform/TQLog.h"
#include "platform/TQResources.h"
#include "render/engine/TQGraphicsDeferredProtoShader.h"
#include "render/engine/TQGraphicsProtoTFShader.h"
#include "render/engine/TQPixelFormatAttributes.h"
#include "render/engine/TQShaderIncludes.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// The stage type of each stage file extension, in the order an entry made
// from every file of its name attaches them.
const std::map<QString, GLenum> &stageTypesByExtension()
{
    // A std::map iterates by key, so the stages come out as frag, geom, tcnt, tevl, vert, whatever
    // order these lines are written in.
    static const std::map<QString, GLenum> types = {
        {QStringLiteral("frag"), GL_FRAGMENT_SHADER},
        {QStringLiteral("vert"), GL_VERTEX_SHADER},
        {QStringLiteral("tcnt"), GL_TESS_CONTROL_SHADER},
        {QStringLiteral("tevl"), GL_TESS_EVALUATION_SHADER},
        {QStringLiteral("geom"), GL_GEOMETRY_SHADER},
    };
    return types;
}

// A null string until readShaderConstantsOfProfile has succeeded. Only this file can write to it;
// others get the const reference of shaderConstants().
QString &shaderConstantsOfProcess()
{
    static QString constants;
    return constants;
}

QString stagePath(const QString &stageName, const QString &extension)
{
    // The two-argument arg() fills both markers in one pass, so a percent sign in a stage name is
    // not taken for a marker. The resources path is joined on afterwards and is not scanned at
    // all.
    return TQResources::resourcesPath() + QStringLiteral("/Shaders/%1.%2").arg(stageName, extension);
}

// Stage names that are another stage file compiled with a define before its
// text: the solid bonds' records-as-built vertex stage in its two-colour and
// striped forms, and the rendered ellipsoids' fragment stage for the 3.2
// path's coarse mesh.
struct StageVariant {
    const char *name;
    const char *file;
    // Starts and ends with a line break, because a directive must begin its own line and the text
    // on either side is joined without one.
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
    // Only the name is compared, not the extension. For example, "bondShader320Dual" with "vert"
    // gives the path of bondShader320.vert and the define TQ_BOND_BANDS 2.
    for (const StageVariant &variant : kStageVariants) {
        if (stageName == QLatin1String(variant.name))
            return {stagePath(QString::fromLatin1(variant.file), extension), type, QByteArray(variant.defines)};
    }
    // Any other name is its own file and carries no defines.
    return {stagePath(stageName, extension), type, {}};
}

QString shaderInfoLog(GLuint shader)
{
    // Stays 0 if the query below fails, which then reads as an empty log.
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return QString();
    // The length GL reports includes the closing null, so the buffer has room for it, and reading
    // through constData() ends the string there instead of carrying the null into the log.
    QByteArray text(length, '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return QString::fromUtf8(text.constData());
}

// Files an entry, deleting the stage objects of the entry it replaces.
void storeCatalogueEntry(const QString &name, std::shared_ptr<TQGraphicsProtoShader> entry)
{
    // Indexing creates an empty slot for a new name, hence the test before the old entry's stages
    // are deleted. That has to happen before the assignment, which may drop the last reference to
    // the old entry.
    std::shared_ptr<TQGraphicsProtoShader> &slot = TQShaderCatalogue::shaderPrograms()[name];
    if (slot)
        slot->deleteStages();
    slot = std::move(entry);
}

using CatalogueStage = TQGraphicsDeferredProtoShader::Stage;

// All three names must be given: unlike addNamedStage, this makes a stage even from a null name.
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
    // Tests for null, not for empty: QString() leaves the stage out, while an empty string that is
    // not null still adds one.
    if (!stageName.isNull())
        stages.push_back(stageNamed(stageName, extension, type));
}

} // namespace

TQShaderCatalogue::Entries &TQShaderCatalogue::shaderPrograms()
{
    // Built on the first call, so code that runs during static initialisation can use it too.
    // Callers get the map itself, and changes they make are seen everywhere.
    static Entries catalogue;
    return catalogue;
}

QString TQShaderCatalogue::shaderConstantsFilePath(int profile)
{
    // Every profile value other than kTQProfile410Core gets the 320 constants.
    const QString fileName = profile == kTQProfile410Core ? QStringLiteral("/_constants410.glsl")
                                                          : QStringLiteral("/_constants320.glsl");
    return TQResources::resourcesPath() + QStringLiteral("/Shaders") + fileName;
}

void TQShaderCatalogue::readShaderConstantsOfProfile(int profile)
{
    QFile constants(shaderConstantsFilePath(profile));
    // Throws before the assignment below, so constants read earlier stay in force when the new
    // file cannot be opened.
    if (!constants.open(QIODevice::ReadOnly))
        throw TQInternalInconsistency(QStringLiteral("Unable to find GLSL constants file, terminating"));
    shaderConstantsOfProcess() = QString::fromUtf8(constants.readAll());
}

// Hands out a reference to the stored string, so a caller that keeps it sees the text change at
// the next read.
const QString &TQShaderCatalogue::shaderConstants()
{
    return shaderConstantsOfProcess();
}

GLuint TQShaderCatalogue::loadShaderProgram_shaderType(const QString &path, GLenum shaderType)
{
    // Works from a path, not a stage name, so the defines in kStageVariants are not applied here.
    return compileStageFile_withPrelude_shaderType(path, shaderConstants().toUtf8(), shaderType);
}

GLuint TQShaderCatalogue::compileStageFile_withPrelude_shaderType(const QString &path, const QByteArray &prelude,
                                                                  GLenum shaderType)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        TQLog::processLog(QStringLiteral("Null source for shader %1").arg(path));
        return 0;
    }
    QString failure;
    // Includes are looked up beside `path`, which is why it is passed along with the text already
    // read.
    const std::optional<QByteArray> body = TQShaderIncludes::resolved(file.readAll(), path, &failure);
    if (!body) {
        TQLog::processLog(QStringLiteral("Shader compilation failed for %1").arg(path));
        TQLog::processLog(failure);
        return 0;
    }
    // The prelude goes first because the body may use its constants and defines. Nothing is put
    // between the two, so the prelude must end with a line break. GLSL allows only comments and
    // blank space before #version, so a stage file cannot bring its own once the prelude holds
    // code.
    const QByteArray source = prelude + *body;
    // Points into `source`, which must stay alive and unchanged until glShaderSource has copied
    // the text.
    const char *text = source.constData();
    const GLint length = GLint(source.size());

    const GLuint shader = glCreateShader(shaderType);
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    // Starts as GL_FALSE so that a query that fails counts as a failed compile.
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        TQLog::processLog(QStringLiteral("Shader compilation failed for %1").arg(path));
        // The info log belongs to the shader object and has to be read before the object is
        // deleted.
        TQLog::processLog(shaderInfoLog(shader));
        glDeleteShader(shader);
        return 0;
    }
    // The caller now owns the shader object.
    return shader;
}

// Looks for files under the name itself and does not go through kStageVariants, so a variant's
// name finds only files that really bear it.
void TQShaderCatalogue::compileShaderSource(const QString &name)
{
    std::vector<CatalogueStage> stages;
    for (const auto &[extension, shaderType] : stageTypesByExtension()) {
        const QString path = stagePath(name, extension);
        if (QFileInfo::exists(path))
            stages.push_back({path, shaderType, {}});
    }
    if (stages.empty()) {
        TQLog::processLog(QStringLiteral("Source code for shader '%1' does not exist!").arg(name));
        // Leaves before anything is stored, so an earlier entry of this name stays in place.
        return;
    }
    storeCatalogueEntry(name,
                        std::make_shared<TQGraphicsDeferredProtoShader>(shaderConstants().toUtf8(), std::move(stages)));
}

void TQShaderCatalogue::
    compileShaderSourceFromVertexShader_TessControlShader_TessEvalShader_GeometryShader_FragmentShader_withName(
        const QString &vertex, const QString &tessControl, const QString &tessEval, const QString &geometry,
        const QString &fragment, const QString &name)
{
    std::vector<CatalogueStage> stages;
    // Here the stages are listed in pipeline order. The type comes from the shared table through
    // at(), which throws for an extension the table lacks, so a new extension must be added there
    // too. Files are not checked for existence, and a misspelt name is filed like any other.
    for (const auto &[stageName, extension] : {std::pair{vertex, QStringLiteral("vert")},
                                               std::pair{tessControl, QStringLiteral("tcnt")},
                                               std::pair{tessEval, QStringLiteral("tevl")},
                                               std::pair{geometry, QStringLiteral("geom")},
                                               std::pair{fragment, QStringLiteral("frag")}})
        addNamedStage(stages, stageName, extension, stageTypesByExtension().at(extension));
    storeCatalogueEntry(name,
                        std::make_shared<TQGraphicsDeferredProtoShader>(shaderConstants().toUtf8(), std::move(stages)));
}

void TQShaderCatalogue::compileShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(
    const QString &vertex, const QString &geometry, const QString &fragment, const QString &name,
    const QByteArray &defines)
{
    // Compiles nothing, despite the name: it is the deferred form under a second name.
    deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(vertex, geometry, fragment, name,
                                                                                   defines);
}

void TQShaderCatalogue::deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName(
    const QString &vertex, const QString &geometry, const QString &fragment, const QString &name)
{
    deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(vertex, geometry, fragment, name,
                                                                                   QByteArray());
}

void TQShaderCatalogue::deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(
    const QString &vertex, const QString &geometry, const QString &fragment, const QString &name,
    const QByteArray &defines)
{
    // The extra lines follow the constants and can therefore build on them. They are appended as
    // they are, so `defines` must supply its own line breaks, above all the last one, or the
    // stage's first line would run on from it.
    storeCatalogueEntry(name, std::make_shared<TQGraphicsDeferredProtoShader>(
                                  shaderConstants().toUtf8() + defines,
                                  vertexGeometryFragmentStages(vertex, geometry, fragment)));
}

void TQShaderCatalogue::deferShaderSourceFromVertexShader_FragmentShader_withName_defines(const QString &vertex,
                                                                                         const QString &fragment,
                                                                                         const QString &name,
                                                                                         const QByteArray &defines)
{
    // With no geometry stage, the vertex outputs feed the fragment stage directly, so their
    // interfaces have to match.
    std::vector<CatalogueStage> stages{
        stageNamed(vertex, QStringLiteral("vert"), GL_VERTEX_SHADER),
        stageNamed(fragment, QStringLiteral("frag"), GL_FRAGMENT_SHADER)};
    storeCatalogueEntry(name, std::make_shared<TQGraphicsDeferredProtoShader>(shaderConstants().toUtf8() + defines,
                                                                               std::move(stages)));
}

void TQShaderCatalogue::compileTFShader_withVaryings_count(const QString &name, const char *const *varyings, int count)
{
    std::vector<CatalogueStage> stages{stageNamed(name, QStringLiteral("vert"), GL_VERTEX_SHADER)};
    // The vertex stage is taken for granted, while the geometry stage depends on its file being
    // there, so adding or removing a .geom file changes the program without a change here.
    if (QFileInfo::exists(stagePath(name, QStringLiteral("geom"))))
        stages.push_back(stageNamed(name, QStringLiteral("geom"), GL_GEOMETRY_SHADER));
    std::vector<QByteArray> names;
    // Each name is copied into a QByteArray, so the caller's array need not outlive the call. The
    // order is kept, and with interleaved capture it sets the layout of each captured vertex.
    for (int index = 0; index < count; ++index)
        names.emplace_back(varyings[index]);
    storeCatalogueEntry(name, std::make_shared<TQGraphicsProtoTFShader>(shaderConstants().toUtf8(), std::move(stages),
                                                                         std::move(names)));
}

// When linking fails the stage objects are deleted here, so the caller must not use or delete them
// again. Zeros, which a failed compile returns, are skipped.
GLuint TQShaderCatalogue::createProgram(const std::vector<GLuint> &stages)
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

void TQShaderCatalogue::printProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so an empty log still reads as a valid empty string and is logged as a
    // blank line.
    QByteArray text(std::max(length, 1), '\0');
    if (length > 0)
        glGetProgramInfoLog(program, length, nullptr, text.data());
    TQLog::processLog(QString::fromUtf8(text.constData()));
}
