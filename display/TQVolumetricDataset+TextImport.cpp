/*
 * Reads volumetric grids from several text layouts and fills a dataset with them. A create
 * function makes an empty dataset and runs the matching init method, which resets it, calls an
 * import function and adopts the grid that comes back; title and threshold follow once that has
 * worked. The import functions leave the dataset alone: they return the grid, or none on failure,
 * and write numData and dataRange just before a successful return. Dimensions are checked against
 * one shared limit before values are read, and most refusals are logged.
 */
#include "display/TQVolumetricDataset.h"

#include "foundation/TQAlerts.h"
#include "foundation/TextHelpers.h"
#include "foundation/VectorMath.h"
#include "model/TQSymmetryOperator.h"
#include "platform/TQLog.h"
#include "platform/TQMemoryGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>
#include <limits>

namespace {

// Enough for any grid these files hold in practice (512^3 points), and small
// enough that a hostile header cannot ask for more than a gigabyte.
constexpr int64_t kTextGridPointLimit = int64_t(1) << 27;
// Far above the 192 operations of the largest space group with centring; the
// centring step doubles the list per translation, so a hostile file could
// otherwise ask for billions.
constexpr size_t kTextOperatorLimit = 1536;

bool isTextBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

// The blank-separated tokens of a line.
std::vector<QStringView> textTokens(QStringView line)
{
    // The tokens are views into the line's characters, so the string list they come from has to
    // stay alive and unchanged while they are used.
    std::vector<QStringView> tokens;
    qsizetype start = -1;
    // The loop runs one step past the last character and counts that step as blank, which closes a
    // token touching the end of the line. The size test comes first so that line[i] is not read
    // there.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool blank = i == line.size() || isTextBlank(line[i]);
        if (blank && start >= 0) {
            tokens.push_back(line.mid(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
    return tokens;
}

std::optional<double> textDouble(QStringView token)
{
    bool ok = false;
    const double value = token.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The whole token has to be an integer: "3.0" and "12a" both give none. textTranslation relies on
// this to tell grid steps from fractions.
std::optional<int64_t> textInteger(QStringView token)
{
    bool ok = false;
    const qlonglong value = token.toLongLong(&ok);
    return ok ? std::optional<int64_t>(value) : std::nullopt;
}

// This only logs; the caller still has to return its own failure value.
void refuseTextFile(const QString &reason)
{
    TQLog::processLog(QStringLiteral("TQVolumetricDataset refused a volumetric text file: ") + reason);
}

// The text of a file decoded as UTF-8 and split at line feeds ("\r\n" first
// becoming "\n"); none when the file cannot be read or is not UTF-8.
std::optional<QStringList> utf8LinesOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Assigning to a QString is what runs the decoder, so the error check has to come after this
    // line.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Empty parts are kept, because the readers find their header by line position and blank lines
    // have to count. A final line feed therefore adds one empty line at the end.
    return text.split(u'\n');
}

// Grid dimensions a reader may allocate: every axis at least 1 and the whole
// within the limit.
bool textDimensionsAreAcceptable(IntVectorRec dimensions, const char *format)
{
    const int64_t count = gridPointCount(dimensions);
    if (dimensions.x < 1 || dimensions.y < 1 || dimensions.z < 1 || count < 1 ||
        count > kTextGridPointLimit) {
        // The format has to hold exactly three %d, filled with x, y and z.
        refuseTextFile(QString::asprintf(format, dimensions.x, dimensions.y, dimensions.z));
        return false;
    }
    return true;
}

// Tokens after the third are ignored, which lets a DEN header carry its symmetry counts on the
// same line. Values are checked against the 32-bit range before they are narrowed; zero and
// negative ones pass here and are refused by textDimensionsAreAcceptable.
std::optional<IntVectorRec> textDimensionsFromTokens(const std::vector<QStringView> &tokens)
{
    if (tokens.size() < 3)
        return std::nullopt;
    int64_t value[3];
    for (int axis = 0; axis < 3; ++axis) {
        const std::optional<int64_t> n = textInteger(tokens[size_t(axis)]);
        if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        value[axis] = *n;
    }
    return IntVectorRec(int32_t(value[0]), int32_t(value[1]), int32_t(value[2]));
}

// The smallest and largest value, searched from the largest and the most
// negative finite double.
RangeRec textRangeOfValues(const std::vector<double> &values)
{
    // Starting from the opposite extremes makes the first finite value set both ends. An empty
    // list would leave min above max, so callers pass at least one value.
    RangeRec range{std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    for (double v : values) {
        if (v < range.min)
            range.min = v;
        if (v > range.max)
            range.max = v;
    }
    return range;
}

QString textTitleOfFile(const QString &path)
{
    // Only the last suffix is dropped: "a.b.cube" gives "a.b".
    return QFileInfo(path).completeBaseName();
}

// A translation given as three integers in grid steps or as three fractions.
std::optional<VectorRec> textTranslation(const std::vector<QStringView> &tokens, size_t first, IntVectorRec dimensions)
{
    if (tokens.size() < first + 3)
        return std::nullopt;
    double value[3];
    // The three tokens are judged together, because a zero looks the same in both notations. On an
    // axis of 48 points "24 0 0" gives 24 / 48 = 0.5, and "0.5 0 0" gives the same shift, its
    // zeros being read as fractions.
    bool integers = true;
    for (int axis = 0; axis < 3; ++axis)
        integers = integers && textInteger(tokens[first + size_t(axis)]).has_value();
    // The counts serve as divisors, so the dimensions must already have passed
    // textDimensionsAreAcceptable, which makes them at least 1.
    const int32_t counts[3] = {dimensions.x, dimensions.y, dimensions.z};
    for (int axis = 0; axis < 3; ++axis) {
        const QStringView token = tokens[first + size_t(axis)];
        if (integers) {
            value[axis] = double(*textInteger(token)) / double(counts[axis]);
        } else {
            const std::optional<double> fraction = textDouble(token);
            if (!fraction || !std::isfinite(*fraction))
                return std::nullopt;
            value[axis] = *fraction;
        }
    }
    return vectorRecMake(value[0], value[1], value[2]);
}

// Nine rotation integers, column by column, then the translation.
std::shared_ptr<TQSymmetryOperator> textOperator(QStringView line, IntVectorRec dimensions)
{
    const std::vector<QStringView> tokens = textTokens(line);
    if (tokens.size() < 12)
        return nullptr;
    IntMatrixRec rotation;
    for (int n = 0; n < 9; ++n) {
        // The bound keeps the narrowing to 32 bits exact, and lets the entry be negated later for
        // the centrosymmetric partner without overflow.
        const std::optional<int64_t> entry = textInteger(tokens[size_t(n)]);
        if (!entry || *entry < -1000 || *entry > 1000)
            return nullptr;
        // Column by column: entry n is row n % 3 of column n / 3.
        rotation.m[n % 3][n / 3] = int32_t(*entry);
    }
    const std::optional<VectorRec> translation = textTranslation(tokens, 9, dimensions);
    if (!translation)
        return nullptr;
    auto op = TQSymmetryOperator::createWithRotationMatrix_translationVector(rotation, *translation);
    op->tidyTranslations();
    return op;
}

// Rounds half away from zero; an index at or beyond the count becomes 0.
int32_t textWrappedIndex(double fraction, int32_t count)
{
    // Index count is the same point as index 0 of the next cell. With 10 points, 0.94 gives 9.4
    // and index 9, while 0.96 gives 9.6, which rounds to 10 and becomes 0.
    const auto index = int64_t(std::round(fraction * double(count)));
    return (index >= count || index < 0) ? 0 : int32_t(index);
}

} // namespace

int64_t TQVolumetricDataset::maximumTextGridPoints()
{
    return kTextGridPointLimit;
}

// The divisor is the number of points, not that number less one, so the last index stays short of
// 1: index 3 of 4 gives 0.75. No axis of numData may be zero.
VectorRec TQVolumetricDataset::vectorWithIndices_numData(IntVectorRec indices, IntVectorRec numData)
{
    return vectorRecMake(double(indices.x) / double(numData.x), double(indices.y) / double(numData.y),
                         double(indices.z) / double(numData.z));
}

std::optional<std::vector<double>> TQVolumetricDataset::importDataFromCubeFile_numData_dataRange(const QString &path,
                                                                                                IntVectorRec &numData,
                                                                                                RangeRec &dataRange)
{
    const std::optional<QStringList> lines = utf8LinesOfFile(path);
    if (!lines)
        return std::nullopt;
    if (lines->size() < 6) {
        refuseTextFile(QStringLiteral("the cube file ends inside its header"));
        return std::nullopt;
    }
    const std::vector<QStringView> atomTokens = textTokens((*lines)[2]);
    const std::optional<int64_t> atoms = atomTokens.empty() ? std::nullopt : textInteger(atomTokens[0]);
    // Bounding the atom count by the number of lines also keeps the start line computed from it
    // below from overflowing.
    if (!atoms || *atoms < 0 || *atoms > int64_t(lines->size())) {
        refuseTextFile(QStringLiteral("the cube file's atom count is missing or does not fit the file"));
        return std::nullopt;
    }
    int32_t counts[3];
    for (int axis = 0; axis < 3; ++axis) {
        const std::vector<QStringView> tokens = textTokens((*lines)[3 + axis]);
        const std::optional<int64_t> n = tokens.empty() ? std::nullopt : textInteger(tokens[0]);
        // A count that is missing, unreadable, not positive or beyond 32 bits becomes 0, so the
        // single dimension check below refuses all these cases.
        counts[axis] = (n && *n > 0 && *n <= std::numeric_limits<int32_t>::max()) ? int32_t(*n) : 0;
    }
    const IntVectorRec dimensions(counts[0], counts[1], counts[2]);
    if (!textDimensionsAreAcceptable(dimensions, "the cube file's grid of %d x %d x %d points is empty or too large"))
        return std::nullopt;
    const int64_t expected = gridPointCount(dimensions);

    // Values are collected as they are read, so a short file never costs the
    // memory its header asks for.
    std::vector<double> values;
    const bool collected = TQMemoryGuard::attempt([&] {
        // Six header lines and one line per atom come before the values: with 2 atoms they begin
        // at lines[8], the ninth line.
        for (qsizetype line = qsizetype(*atoms) + 6; line < lines->size() && int64_t(values.size()) < expected; ++line) {
            for (QStringView token : textTokens((*lines)[line])) {
                if (int64_t(values.size()) == expected)
                    break;
                // A token that is not a number is stored as 0.0 instead of being skipped, so the
                // values after it keep their grid positions.
                values.push_back(textDouble(token).value_or(0.0));
            }
        }
    });
    if (!collected)
        return std::nullopt;
    if (int64_t(values.size()) < expected) {
        refuseTextFile(QString::asprintf("the cube file ends after %lld of its %lld values", (long long)values.size(),
                                         (long long)expected));
        return std::nullopt;
    }
    numData = dimensions;
    dataRange = textRangeOfValues(values);
    return values;
}

// The argument headerLines is the zero-based index of the line of dimensions, and values start on
// the line after it. With keepAll false the last point along each axis is read past but not
// stored, so numData is one smaller per axis than the file says.
std::optional<std::vector<double>> TQVolumetricDataset::importDataFromLines_numHeaderLines_periodic_numData_dataRange(
    const QStringList &lines, int32_t headerLines, bool keepAll, IntVectorRec &numData, RangeRec &dataRange)
{
    if (headerLines < 0 || headerLines >= lines.size()) {
        refuseTextFile(QStringLiteral("the file has no line of grid dimensions"));
        return std::nullopt;
    }
    const std::optional<IntVectorRec> read = textDimensionsFromTokens(textTokens(lines[headerLines]));
    if (!read) {
        refuseTextFile(QStringLiteral("the file's line of grid dimensions does not hold three integers"));
        return std::nullopt;
    }
    const IntVectorRec full = *read;
    const int32_t drop = keepAll ? 0 : 1;
    const IntVectorRec stored(full.x - drop, full.y - drop, full.z - drop);
    // Both sizes are checked because they can fail separately: the full one bounds the reading,
    // and a single-point axis passes as 1 but is stored as 0 when its last point is dropped.
    if (!textDimensionsAreAcceptable(full, "the file's grid of %d x %d x %d points is empty or too large") ||
        !textDimensionsAreAcceptable(stored, "the file's grid of %d x %d x %d points is empty or too large"))
        return std::nullopt;
    const int64_t total = gridPointCount(full);
    const int64_t expected = gridPointCount(stored);

    std::vector<double> values;
    // This counts the values passed in the file, while values.size() counts those kept; the two
    // part ways once a point is dropped. The indices i, j and k follow position, not the stored
    // grid.
    int64_t position = 0;
    int32_t i = 0, j = 0, k = 0;
    const bool collected = TQMemoryGuard::attempt([&] {
        for (qsizetype line = headerLines + 1; line < lines.size() && position < total; ++line) {
            const std::vector<QStringView> tokens = textTokens(lines[line]);
            std::vector<std::optional<double>> numbers;
            bool anyNumber = false;
            for (QStringView token : tokens) {
                numbers.push_back(textDouble(token));
                anyNumber = anyNumber || numbers.back().has_value();
            }
            // A line without any number is skipped whole and takes up no grid positions. One
            // number is enough to make all its tokens count: "1.0 abc 2.0" fills three positions
            // with 1, 0 and 2.
            if (!anyNumber)
                continue;
            for (const std::optional<double> &number : numbers) {
                if (position == total)
                    break;
                if (keepAll || (i < full.x - 1 && j < full.y - 1 && k < full.z - 1))
                    values.push_back(number.value_or(0.0));
                ++position;
                // k runs fastest, then j, then i. In a 2 x 3 x 4 grid k returns to 0 after 4
                // values, and after 12 values j does too and i becomes 1.
                if (++k == full.z) {
                    k = 0;
                    if (++j == full.y) {
                        j = 0;
                        ++i;
                    }
                }
            }
        }
    });
    if (!collected)
        return std::nullopt;
    // The test looks at stored values, not at position. For a 5 x 5 x 5 file stored as 4 x 4 x 4,
    // the last kept point is (3, 3, 3), the 94th of 125 values, so a file ending after it still
    // passes.
    if (int64_t(values.size()) < expected) {
        TQAlerts::showAlertWithMessageText_infoText(
            QStringLiteral("Missing points detected in dataset"),
            QString::asprintf("Expected: %ld voxels; read: %ld voxels", long(expected), long(values.size())));
        return std::nullopt;
    }
    numData = stored;
    dataRange = textRangeOfValues(values);
    return values;
}

// Works in stages: locate the data lines and the header behind them, build the complete list of
// symmetry operators, then write each listed value at its own point and at its images. The
// argument column counts from 0 to 4.
std::optional<std::vector<double>> TQVolumetricDataset::importDataFromDENFile_index_numData_dataRange(
    const QString &path, int32_t column, IntVectorRec &numData, RangeRec &dataRange)
{
    std::optional<QStringList> read = utf8LinesOfFile(path);
    if (!read || read->isEmpty())
        return std::nullopt;
    if (column < 0 || column > 4) {
        refuseTextFile(QString::asprintf("a DEN file has five value columns, not column %d", column + 1));
        return std::nullopt;
    }
    QStringList &lines = *read;
    // Trimming comes before the test for a leading star, which would otherwise miss an indented
    // one.
    for (QString &line : lines)
        line = line.trimmed();
    const qsizetype lineCount = lines.size();
    // A line past the end yields no tokens, so a file that stops early meets the ordinary refusals
    // instead of an access out of range.
    auto tokensOfLine = [&](int64_t line) {
        return line < lineCount ? textTokens(lines[qsizetype(line)]) : std::vector<QStringView>();
    };
    // A first line starting with a star moves everything down by one. Without it, a count of 100
    // in lines[1] puts the data in lines[2] to lines[101] and the dimensions in lines[103].
    const int64_t e = lines[0].startsWith(u'*') ? 1 : 0;
    const std::vector<QStringView> countTokens = tokensOfLine(e + 1);
    const std::optional<int64_t> n = countTokens.empty() ? std::nullopt : textInteger(countTokens[0]);
    // This bound puts the line of dimensions, at e + n + 3, inside the file, and with it all the
    // data lines before it.
    if (!n || *n < 1 || *n >= lineCount - e - 3) {
        refuseTextFile(QStringLiteral("the DEN file's count of data lines is missing or does not fit the file"));
        return std::nullopt;
    }
    int64_t line = e + *n + 3;
    const std::vector<QStringView> header = tokensOfLine(line++);
    const std::optional<IntVectorRec> dimensions = textDimensionsFromTokens(header);
    if (!dimensions) {
        refuseTextFile(QStringLiteral("the DEN file's line of grid dimensions does not hold three integers"));
        return std::nullopt;
    }
    if (!textDimensionsAreAcceptable(*dimensions, "the DEN file's grid of %d x %d x %d points is empty or too large"))
        return std::nullopt;
    int64_t counts[3] = {0, 0, 0}; // operators, centrosymmetric flag, centrings
    // Counts absent from the header stay 0, so a header with nothing but dimensions means no
    // operators and no centrings.
    for (size_t c = 0; c < 3 && 3 + c < header.size(); ++c) {
        const std::optional<int64_t> value = textInteger(header[3 + c]);
        if (!value || *value < 0) {
            refuseTextFile(QStringLiteral("the DEN file's symmetry counts are not counts"));
            return std::nullopt;
        }
        counts[c] = *value;
    }
    // Each operator and centring needs a line of its own.
    if (counts[0] > lineCount || counts[2] > lineCount) {
        refuseTextFile(QStringLiteral("the DEN file ends inside its symmetry operators"));
        return std::nullopt;
    }

    std::vector<std::shared_ptr<TQSymmetryOperator>> operators;
    // The line counter runs on from the header through the operators into the centrings, so these
    // blocks have to be read in this order.
    for (int64_t op = 0; op < counts[0]; ++op, ++line) {
        auto parsed = line < lineCount ? textOperator(lines[qsizetype(line)], *dimensions) : nullptr;
        if (!parsed) {
            refuseTextFile(QStringLiteral("a symmetry operator of the DEN file cannot be read"));
            return std::nullopt;
        }
        operators.push_back(parsed);
    }
    std::vector<VectorRec> centrings;
    for (int64_t c = 0; c < counts[2]; ++c, ++line) {
        const std::optional<VectorRec> shift = textTranslation(tokensOfLine(line), 0, *dimensions);
        if (!shift) {
            refuseTextFile(QStringLiteral("a centring translation of the DEN file cannot be read"));
            return std::nullopt;
        }
        centrings.push_back(*shift);
    }
    // Partners are added before the centrings are applied, so that they get shifted as well. Any
    // flag other than 1 adds none.
    if (counts[1] == 1) {
        // The size is taken before the loop because the loop appends to the same list and would
        // otherwise keep meeting its own additions.
        const size_t gathered = operators.size();
        for (size_t op = 0; op < gathered; ++op) {
            // The centrosymmetric partner: the rotation negated, the
            // translation kept.
            IntMatrixRec rotation = operators[op]->rot();
            for (auto &row : rotation.m)
                for (int32_t &entry : row)
                    entry = -entry;
            operators.push_back(
                TQSymmetryOperator::createWithRotationMatrix_translationVector(rotation, operators[op]->trans()));
        }
    }
    // Each shift that is not zero is applied to the whole list so far, including the results of
    // earlier shifts: 24 operators and three such centrings grow to 48, 96 and then 192.
    for (const VectorRec &shift : centrings) {
        if (shift.x == 0.0 && shift.y == 0.0 && shift.z == 0.0)
            continue;
        const size_t gathered = operators.size();
        // The test comes before the list grows: 768 operators may still double to 1536, but 769
        // may not.
        if (gathered * 2 > kTextOperatorLimit) {
            refuseTextFile(QString::asprintf("the DEN file's centrings make more than %zu operators",
                                             kTextOperatorLimit));
            return std::nullopt;
        }
        for (size_t op = 0; op < gathered; ++op) {
            auto shifted = operators[op]->copyWithZone();
            shifted->addTranslation(shift);
            shifted->tidyTranslations();
            operators.push_back(shifted);
        }
    }
    // Identity operators are left out because each value is written at its own point anyway.
    std::vector<std::shared_ptr<TQSymmetryOperator>> moving;
    for (const auto &op : operators) {
        if (!op->isIdentityOperator())
            moving.push_back(op);
    }

    // Data lines name their own grid points and may come in any order, so the grid needs its full
    // size from the start, where the other readers append. Asking for it here means that a refused
    // symmetry block costs no grid memory.
    std::optional<std::vector<double>> room = TQMemoryGuard::allocate<double>(size_t(gridPointCount(*dimensions)));
    if (!room)
        return std::nullopt;
    std::vector<double> grid = std::move(*room);
    const IntVectorRec dims = *dimensions;
    for (int64_t data = e + 2; data <= e + *n + 1; ++data) {
        const std::vector<QStringView> tokens = tokensOfLine(data);
        // An index whose token is missing stays empty, so short lines and unreadable ones are
        // refused by the same test below.
        std::optional<int64_t> index[3];
        for (size_t axis = 0; axis < 3 && axis < tokens.size(); ++axis)
            index[axis] = textInteger(tokens[axis]);
        std::optional<double> value;
        // The value follows the three indices: column 0 is the fourth token, and column 2 is the
        // sixth, which needs a line of at least six.
        if (tokens.size() >= size_t(column) + 4)
            value = textDouble(tokens[size_t(column) + 3]);
        if (!index[0] || !index[1] || !index[2] || !value) {
            refuseTextFile(QString::asprintf("data line %lld of the DEN file cannot be read", (long long)data + 1));
            return std::nullopt;
        }
        const int64_t i = *index[0], j = *index[1], k = *index[2];
        // Indices count from 0, and this check has to come before the narrowing to 32 bits and the
        // write into the grid.
        if (i < 0 || j < 0 || k < 0 || i >= dims.x || j >= dims.y || k >= dims.z) {
            refuseTextFile(QString::asprintf("data line %lld of the DEN file puts a value at (%lld, %lld, %lld), "
                                             "outside its grid of %d x %d x %d points",
                                             (long long)data + 1, (long long)i, (long long)j, (long long)k, dims.x,
                                             dims.y, dims.z));
            return std::nullopt;
        }
        const IntVectorRec at(static_cast<int32_t>(i), static_cast<int32_t>(j), static_cast<int32_t>(k));
        // Where several lines or images reach the same point, the one written last stands.
        grid[size_t(voxelIndexAtX_y_z_forRange(at.x, at.y, at.z, dims))] = *value;
        const VectorRec point = vectorWithIndices_numData(at, dims);
        for (const auto &op : moving) {
            // The image is worked out in fractions of the cell and then taken back to the nearest
            // grid point. With 10 points along x and a shift of one half, index 2 is 0.2, moves to
            // 0.7 and lands on index 7.
            const VectorRec image = wrapVectorIntoCell(op->transformVector(point));
            const int32_t ti = textWrappedIndex(image.x, dims.x);
            const int32_t tj = textWrappedIndex(image.y, dims.y);
            const int32_t tk = textWrappedIndex(image.z, dims.z);
            if (ti != at.x || tj != at.y || tk != at.z)
                grid[size_t(voxelIndexAtX_y_z_forRange(ti, tj, tk, dims))] = *value;
        }
    }
    const RangeRec range = textRangeOfValues(grid);
    // A column whose values all lie within 1e-10 of zero counts as holding no data, and the import
    // then fails without a log message.
    if (std::fabs(range.min) <= 1e-10 && std::fabs(range.max) <= 1e-10)
        return std::nullopt;
    numData = dims;
    dataRange = range;
    return grid;
}

namespace {

// Adopts a reader's grid into a freshly initialised dataset.
bool adoptTextGrid(TQVolumetricDataset &dataset, std::optional<std::vector<double>> grid, IntVectorRec numData,
                   RangeRec range)
{
    // Without a grid none of the setters run, so the dataset stays as init left it.
    if (!grid)
        return false;
    dataset.setNumInputData(numData);
    dataset.setInputDataRange(range);
    dataset.setInputData(std::move(*grid));
    return true;
}

// A dataset whose init function returns false is dropped and null returned, so callers of the
// create functions do not receive a partly filled one.
template <class Init>
std::shared_ptr<TQVolumetricDataset> createTextDataset(Init &&init)
{
    auto dataset = std::make_shared<TQVolumetricDataset>();
    return init(*dataset) ? dataset : nullptr;
}

} // namespace

bool TQVolumetricDataset::initWithCubeFile(const QString &path)
{
    init();
    IntVectorRec numData;
    RangeRec range;
    if (!adoptTextGrid(*this, importDataFromCubeFile_numData_dataRange(path, numData, range), numData, range))
        return false;
    setTitle(textTitleOfFile(path));
    setThreshold(RangeRec{0.5, 1.0});
    return true;
}

// Expects the dimensions on the second line and keeps all points, which is the layout
// writeVoxelsToURL_withUnitCell produces when no cell is given.
bool TQVolumetricDataset::initWithVoxelFileData(const QByteArray &data)
{
    init();
    const std::optional<QStringList> lines = asciiLinesFromData(data);
    if (!lines)
        return false;
    IntVectorRec numData;
    RangeRec range;
    if (!adoptTextGrid(*this,
                       importDataFromLines_numHeaderLines_periodic_numData_dataRange(*lines, 1, true, numData, range),
                       numData, range))
        return false;
    setTitle(QStringLiteral("Volumetric Data"));
    setThreshold(RangeRec{0.0, 1.0});
    setPointSize(20.0);
    return true;
}

bool TQVolumetricDataset::initWithVoxelFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !initWithVoxelFileData(file.readAll()))
        return false;
    // The file's name has to be set last, since initWithVoxelFileData sets a fixed title of its
    // own.
    setTitle(textTitleOfFile(path));
    return true;
}

namespace {

// Shared by the GRD and 3ED readers, which both have the dimensions on the third line and differ
// only in keepAll.
bool initTextDatasetFromLines(TQVolumetricDataset &dataset, const QString &path, bool keepAll)
{
    dataset.init();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<QStringList> lines = asciiLinesFromData(file.readAll());
    if (!lines)
        return false;
    IntVectorRec numData;
    RangeRec range;
    if (!adoptTextGrid(dataset,
                       TQVolumetricDataset::importDataFromLines_numHeaderLines_periodic_numData_dataRange(
                           *lines, 2, keepAll, numData, range),
                       numData, range))
        return false;
    dataset.setTitle(textTitleOfFile(path));
    dataset.setThreshold(RangeRec{0.05, 1.0});
    return true;
}

} // namespace

bool TQVolumetricDataset::initWithGRDFile(const QString &path)
{
    return initTextDatasetFromLines(*this, path, true);
}

// Drops the last point along each axis: a file of 41 x 41 x 61 points becomes a grid of 40 x 40 x
// 60.
bool TQVolumetricDataset::initWith3EDFile(const QString &path)
{
    return initTextDatasetFromLines(*this, path, false);
}

bool TQVolumetricDataset::initWithDENFile_index(const QString &path, int32_t column)
{
    init();
    IntVectorRec numData;
    RangeRec range;
    if (!adoptTextGrid(*this, importDataFromDENFile_index_numData_dataRange(path, column, numData, range), numData,
                       range))
        return false;
    // The title shows the column counted from 1, so column 0 of "quartz.den" becomes "quartz 1".
    // The name is passed as UTF-8 because that is how QString::asprintf reads a %s argument.
    setTitle(QString::asprintf("%s %ld", textTitleOfFile(path).toUtf8().constData(), long(column) + 1));
    setThreshold(RangeRec{0.05, 1.0});
    return true;
}

std::shared_ptr<TQVolumetricDataset> TQVolumetricDataset::createWithCubeFile(const QString &path)
{
    return createTextDataset([&](TQVolumetricDataset &d) { return d.initWithCubeFile(path); });
}

std::shared_ptr<TQVolumetricDataset> TQVolumetricDataset::createWithVoxelFile(const QString &path)
{
    return createTextDataset([&](TQVolumetricDataset &d) { return d.initWithVoxelFile(path); });
}

// With no file name to use, the dataset keeps the general title set by initWithVoxelFileData.
std::shared_ptr<TQVolumetricDataset> TQVolumetricDataset::createWithVoxelFileData(const QByteArray &data)
{
    return createTextDataset([&](TQVolumetricDataset &d) { return d.initWithVoxelFileData(data); });
}

std::shared_ptr<TQVolumetricDataset> TQVolumetricDataset::createWithGRDFile(const QString &path)
{
    return createTextDataset([&](TQVolumetricDataset &d) { return d.initWithGRDFile(path); });
}

std::shared_ptr<TQVolumetricDataset> TQVolumetricDataset::createWith3EDFile(const QString &path)
{
    return createTextDataset([&](TQVolumetricDataset &d) { return d.initWith3EDFile(path); });
}

// A column outside 0 to 4 gives null, as does a file that cannot be read.
std::shared_ptr<TQVolumetricDataset> TQVolumetricDataset::createWithDENFile_index(const QString &path, int32_t column)
{
    return createTextDataset([&](TQVolumetricDataset &d) { return d.initWithDENFile_index(path, column); });
}
