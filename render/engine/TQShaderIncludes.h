#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// GLSL has no include of its own. A stage file names a shared piece of GLSL
// with a line of its own,
//
//   #include "_piece.glsl"
//
// which is replaced by the piece's text, found beside the file that names it,
// with its own includes resolved the same way. Each piece is wrapped in a
// guard of the preprocessor, so a piece named twice (directly and through
// another piece) is compiled once, and one named inside a conditional block
// counts only where that block is compiled.
class TQShaderIncludes
{
public:
    // The text of the stage file at `path` with every include resolved, or
    // nothing when the file or a piece cannot be read, a piece names itself
    // through others, or an include names anything but a file beside its
    // includer; `failure` then says which.
    static std::optional<QByteArray> sourceOfFile(const QString &path, QString *failure = nullptr);
    // The same for the text of the stage file at `path`, already read.
    static std::optional<QByteArray> resolved(const QByteArray &text, const QString &path,
                                              QString *failure = nullptr);
};
