/*
 * Expands the include lines of GLSL text by recursion. The resolver goes through a text line by
 * line, reads each piece named, resolves that piece in the same way and puts the result, inside
 * its guard, where the line stood. A list of the files now open stops loops and runaway depth. The
 * first failure abandons the whole text, and its reason is handed to the caller.
 */
#include "render/engine/TQShaderIncludes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// How deep pieces may name pieces: far beyond any real nesting, short of a
// runaway chain of distinct files.
constexpr int kDeepestInclude = 16;

// Matches a whole line only. Trailing blanks, including the carriage return of a CRLF file, are
// accepted, but a comment after the name is not: such a line stays as it is and reaches the GLSL
// compiler.
const QRegularExpression &includeLinePattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]*)"\s*$)re"));
    return pattern;
}

// The guard macro of a piece: its file name as an identifier, without the
// runs of underscores the language keeps for itself.
QByteArray includeGuardOf(const QString &fileName)
{
    // The prefix ends in an underscore, so a leading one in the name adds nothing: "_piece.glsl"
    // becomes TQ_PIECE_piece_glsl.
    QByteArray guard = "TQ_PIECE_";
    for (const QChar character : fileName) {
        if (character.unicode() < 128 && character.isLetterOrNumber())
            guard += char(character.unicode());
        else if (!guard.endsWith('_'))
            guard += '_';
    }
    return guard;
}

// Only a plain file name beside the includer: no folders, nothing above.
bool includeNameIsPlain(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

// Serves one top-level call. pieceAt and textWithPieces call each other, one level per nested
// include.
class ShaderIncludeResolver
{
public:
    std::optional<QByteArray> pieceAt(const QString &path)
    {
        const QString canonical = QFileInfo(path).absoluteFilePath();
        if (m_open.contains(canonical))
            return fail(QStringLiteral("Shader piece %1 includes itself").arg(path));
        // The file about to be read is not yet in the list, so sixteen may be open and the
        // seventeenth fails. Through sourceOfFile the stage file counts as one of them; through
        // resolved it does not.
        if (m_open.size() >= kDeepestInclude)
            return fail(QStringLiteral("Shader pieces nested too deeply at %1").arg(path));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Shader piece %1 cannot be read").arg(path));
        m_open.append(canonical);
        std::optional<QByteArray> resolved = textWithPieces(file.readAll(), QFileInfo(path).absolutePath(), path);
        // Popped on failure as well as success, so the list holds just the current chain. A piece
        // named twice side by side is therefore no loop.
        m_open.removeLast();
        return resolved;
    }

    std::optional<QByteArray> textWithPieces(const QByteArray &text, const QString &folder, const QString &source)
    {
        QList<QByteArray> lines = text.split('\n');
        for (QByteArray &line : lines) {
            const QRegularExpressionMatch match = includeLinePattern().match(QString::fromUtf8(line));
            if (!match.hasMatch())
                continue;
            const QString name = match.captured(1);
            if (!includeNameIsPlain(name))
                return fail(QStringLiteral("Shader file %1 includes %2, which is not a file beside it").arg(source, name));
            std::optional<QByteArray> piece = pieceAt(QDir(folder).filePath(name));
            if (!piece)
                return std::nullopt;
            // Without a final line break the #endif below would land on the piece's last line and
            // not be a directive.
            if (!piece->endsWith('\n'))
                piece->append('\n');
            const QByteArray guard = includeGuardOf(name);
            // Has no break after #endif because the join below adds it. The new text is not
            // scanned again, as the piece arrives already resolved.
            line = "#ifndef " + guard + "\n#define " + guard + "\n" + *piece + "#endif";
        }
        return lines.join('\n');
    }

    QString failure;

private:
    std::nullopt_t fail(const QString &why)
    {
        if (failure.isEmpty())
            failure = why;
        return std::nullopt;
    }

    // Absolute paths of the files being resolved, outermost first.
    QStringList m_open;
};

} // namespace

std::optional<QByteArray> TQShaderIncludes::sourceOfFile(const QString &path, QString *failure)
{
    ShaderIncludeResolver resolver;
    std::optional<QByteArray> source = resolver.pieceAt(path);
    // Written on success too, when it clears whatever the caller's string held.
    if (failure != nullptr)
        *failure = resolver.failure;
    return source;
}

std::optional<QByteArray> TQShaderIncludes::resolved(const QByteArray &text, const QString &path, QString *failure)
{
    ShaderIncludeResolver resolver;
    std::optional<QByteArray> source = resolver.textWithPieces(text, QFileInfo(path).absolutePath(), path);
    if (failure != nullptr)
        *failure = resolver.failure;
    return source;
}
