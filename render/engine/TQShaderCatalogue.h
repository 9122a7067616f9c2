#pragma once

#include <epoxy/gl.h>

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class TQGraphicsProtoShader;

// The process-wide catalogue of shader programs: for each program name, the
// stage files it is built from, behind the GLSL constants of the process's
// drawing path. The master engine reads those constants and fills the
// catalogue on the GUI thread; filling it compiles nothing. An entry compiles
// its stage files in whichever context is current when an engine first links a
// program of it (that engine's, on the GUI thread); the stage objects are
// shared by the group of contexts, and each engine links its own program.
class TQShaderCatalogue
{
public:
    using Entries = std::map<QString, std::shared_ptr<TQGraphicsProtoShader>>;

    // Program name -> compiled stages.
    static Entries &shaderPrograms();

    // The constants file every stage of the profile is compiled behind.
    static QString shaderConstantsFilePath(int profile);
    // Reads the constants file of the profile, the prelude of every entry
    // made from now on; throws TQInternalInconsistency "Unable to find GLSL
    // constants file, terminating" when it cannot.
    static void readShaderConstantsOfProfile(int profile);
    static const QString &shaderConstants();

    // Makes the entry of every program of the process's profile. The engine
    // calls it under the busy lock, and only into an empty catalogue. Every
    // entry compiles its stage files when an engine first links a program of
    // it: a view pays only for the programs it draws with, and a stage that
    // does not compile is logged, with the compiler's info log, at that link.
    static void compileShaderPrograms();
    // An entry from every stage file present for the name; logs and makes no
    // entry when there is none.
    static void compileShaderSource(const QString &name);
    // An entry from stage files named one by one (a null name: no such stage),
    // replacing any earlier entry of that name.
    static void
    compileShaderSourceFromVertexShader_TessControlShader_TessEvalShader_GeometryShader_FragmentShader_withName(
        const QString &vertex, const QString &tessControl, const QString &tessEval, const QString &geometry,
        const QString &fragment, const QString &name);
    // A transform-feedback entry: the vertex stage and, when present, the
    // geometry stage of the name, with the varyings captured interleaved.
    static void compileTFShader_withVaryings_count(const QString &name, const char *const *varyings, int count);
    // An entry of vertex, geometry and fragment stage files compiled with
    // preprocessor lines of its own after the prelude of the profile.
    static void compileShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(
        const QString &vertex, const QString &geometry, const QString &fragment, const QString &name,
        const QByteArray &defines);
    // The same entry without extra lines, its stages compiled only when an
    // engine first links a program of it (on that engine's GL thread).
    static void deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName(const QString &vertex,
                                                                                         const QString &geometry,
                                                                                         const QString &fragment,
                                                                                         const QString &name);
    // The same with preprocessor lines of its own after the prelude.
    static void deferShaderSourceFromVertexShader_GeometryShader_FragmentShader_withName_defines(
        const QString &vertex, const QString &geometry, const QString &fragment, const QString &name,
        const QByteArray &defines);
    // The same for vertex and fragment stage files, with preprocessor lines of
    // its own after the prelude of the profile.
    static void deferShaderSourceFromVertexShader_FragmentShader_withName_defines(const QString &vertex,
                                                                                const QString &fragment,
                                                                                const QString &name,
                                                                                const QByteArray &defines);

    // Compiles one stage file behind the constants of the profile, in the
    // current context: the shader object, or 0 (logged) when the file cannot
    // be read or does not compile.
    static GLuint loadShaderProgram_shaderType(const QString &path, GLenum shaderType);
    // The same behind the given prelude.
    static GLuint compileStageFile_withPrelude_shaderType(const QString &path, const QByteArray &prelude,
                                                          GLenum shaderType);
    // Links the stages into a new program in the current context; 0 on failure.
    static GLuint createProgram(const std::vector<GLuint> &stages);
    static void printProgramLog(GLuint program);

private:
    static void compileProfileSpecificPrograms();
    static void compileProgramsOfBothProfiles();
};
