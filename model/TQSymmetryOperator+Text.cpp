// Coordinate-triplet text of a symmetry operator: reading "x,-y,z+1/2" or
// "x y z", and the fixed-width, comma-delimited and display forms.
#include "model/TQSymmetryOperator.h"

#include "foundation/NumberHelpers.h"
#include "foundation/TextHelpers.h"
#include "platform/TQInternalInconsistency.h"

#include <array>
#include <utility>

namespace {

constexpr int kAxisCount = 3;
constexpr int kFixedFieldWidth = 7;
constexpr char kAxisLetters[kAxisCount] = {'x', 'y', 'z'};

// Guards the array indexing by axis in the methods below; they call it before they read or change
// the record.
void checkAxis(int axis)
{
    if (axis < 0 || axis >= kAxisCount)
        throw TQInternalInconsistency(QStringLiteral("TQSymmetryOperator has no axis %1").arg(axis));
}

// Characters outside this set are dropped from a component without ending it, so in comma form
// "1/2 + y" is read as "1/2+y".
bool isKeptTripletCharacter(char c)
{
    return c == '+' || c == '-' || c == '/' || c == '.' || (c >= '0' && c <= '9') || c == 'x' || c == 'y' || c == 'z'
        || c == 'X' || c == 'Y' || c == 'Z';
}

bool isBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Splits a triplet into its three component texts. Commas separate the first
// two components from the next; without any comma in the text, a blank or tab
// that follows kept characters does. Everything past the second separator
// belongs to the last component.
std::array<QString, kAxisCount> tripletComponents(const QString &text)
{
    std::array<QString, kAxisCount> components;
    const QString trimmed = trimmedOfBlanksAndTabs(text);
    // In blank-separated text a component must hold no inner blanks: "x 1/2 + y z" splits into
    // "x", "1/2" and "+yz".
    const bool blanksSeparate = !trimmed.contains(QLatin1Char(','));
    int current = 0;
    for (const QChar character : trimmed) {
        if (character.unicode() == 0)
            break;
        const bool lastComponent = current == kAxisCount - 1;
        if (character == QLatin1Char(',')) {
            // A comma advances even past an empty component, so "x,,z" leaves the second one
            // empty. Once the last component is reached further commas are skipped: "x,y,z,-x"
            // ends with "z-x".
            if (!lastComponent)
                ++current;
        } else if (isBlankOrTab(character)) {
            // After a separator the new component is still empty, so a run of blanks counts as
            // one.
            if (blanksSeparate && !lastComponent && !components[current].isEmpty())
                ++current;
        } else if (character.unicode() < 128 && isKeptTripletCharacter(char(character.unicode()))) {
            components[current].append(character);
        }
    }
    return components;
}

// Reads the decimal number (digits with at most one decimal point) that
// starts at position; leaves position after it.
double readNumber(const QString &text, qsizetype &position)
{
    // The caller starts this on a digit or a point, so at least one character is consumed and its
    // loop moves on. For "12.5" the value goes 1, 12, then 12 + 5 * 0.1. A second point ends the
    // number.
    double value = 0.0;
    double scale = 1.0;
    bool afterPoint = false;
    for (; position < text.size(); ++position) {
        const QChar character = text.at(position);
        if (character == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
        } else if (character >= QLatin1Char('0') && character <= QLatin1Char('9')) {
            const int digit = character.unicode() - '0';
            if (afterPoint) {
                scale /= 10.0;
                value += digit * scale;
            } else {
                value = value * 10.0 + digit;
            }
        } else {
            break;
        }
    }
    return value;
}

// Column of the rotation row that a letter of either case stands for, -1 for anything else.
int letterColumn(QChar character)
{
    switch (character.toLower().unicode()) {
    case 'x':
        return 0;
    case 'y':
        return 1;
    case 'z':
        return 2;
    default:
        return -1;
    }
}

// The fixed-width form shows only these fractions, found by the three
// decimals of "%5.3f".
struct FractionKey {
    // Both the truncated and the rounded decimals of a sixth or a third are listed, since a stored
    // 0.1664 prints as "166" and 1/6 itself as "167". Each text is three characters wide, blanks
    // included, to keep the column width.
    const char *decimals;
    const char *text;
};
constexpr FractionKey kFractionKeys[] = {
    {"000", "   "}, {"166", "1/6"}, {"167", "1/6"}, {"125", "1/8"}, {"250", "1/4"}, {"333", "1/3"}, {"375", "3/8"},
    {"500", "1/2"}, {"625", "5/8"}, {"666", "2/3"}, {"667", "2/3"}, {"750", "3/4"}, {"833", "5/6"}, {"875", "7/8"},
};

QString fixedWidthFraction(double translation)
{
    // A negative translation is moved up one cell: -0.25 becomes 0.75, prints as "0.750", and its
    // decimals "750" select "3/4". The cut at position 2 relies on a single digit before the
    // point. A value such as 0.9999 rounds to "1.000" and shows as blanks.
    if (translation < 0.0)
        translation += 1.0;
    const QString decimals = QString::asprintf("%5.3f", translation).mid(2, 3);
    for (const FractionKey &key : kFractionKeys) {
        if (decimals == QLatin1String(key.decimals))
            return QString::fromLatin1(key.text);
    }
    return QStringLiteral("   ");
}

} // namespace

void TQSymmetryOperator::initWithString(const QString &text)
{
    // An axis whose component is empty is skipped by the setter, so it keeps the zero row and zero
    // translation set here.
    clear();
    const std::array<QString, kAxisCount> components = tripletComponents(text);
    for (int axis = 0; axis < kAxisCount; ++axis)
        setSymmetryForAxis_withString(axis, components[axis]);
}

// Scans the text once, collecting letters into the rotation row and numbers into a fraction. For
// "-x+1/2" the minus makes column 0 equal -1, the plus resets the sign, and 1 over 2 gives the
// translation 0.5. The record is changed only after the whole text has been read.
void TQSymmetryOperator::setSymmetryForAxis_withString(int axis, const QString &text)
{
    checkAxis(axis);
    if (text.isEmpty())
        return;
    IntVectorRec row;
    // The sign holds until the next sign character, so "x-y" gives the row (1, -1, 0).
    int sign = 1;
    double numerator = 0.0;
    double denominator = 1.0;
    bool afterSlash = false;
    for (qsizetype position = 0; position < text.size();) {
        const QChar character = text.at(position);
        if (character.unicode() == 0)
            break;
        if ((character >= QLatin1Char('0') && character <= QLatin1Char('9')) || character == QLatin1Char('.')) {
            // A later number replaces an earlier one on its side of the slash.
            const double value = readNumber(text, position);
            if (afterSlash)
                denominator = value;
            else
                numerator = sign * value;
            // readNumber has already moved past the number; stepping again would lose the next
            // character, such as the slash in "1/2".
            continue;
        }
        if (character == QLatin1Char('+'))
            sign = 1;
        else if (character == QLatin1Char('-'))
            sign = -1;
        else if (character == QLatin1Char('/'))
            afterSlash = true;
        else if (const int column = letterColumn(character); column >= 0)
            row.xyz[column] = sign;
        ++position;
    }

    // A zero denominator makes no fraction: the translation stays 0.
    double translation = denominator != 0.0 ? numerator / denominator : 0.0;
    // One step of a single cell: 3/2 becomes 0.5 and -1/4 becomes 0.75, while exactly 1 stays 1.
    if (translation > 1.0)
        translation -= 1.0;
    else if (translation < 0.0)
        translation += 1.0;
    // Text without a letter is a pure shift along its own axis: "1/2" for axis 1 means y+1/2.
    if (row.x == 0 && row.y == 0 && row.z == 0)
        row.xyz[axis] = 1;

    // Row and translation go in together, leaving the other two axes as they are.
    m_record.update([axis, &row, translation](::SymmetryOperatorRec &record) {
        record.rot.row[axis] = row;
        record.trans.xyz[axis] = translation;
    });
}

QString TQSymmetryOperator::stringForAxis(int axis) const
{
    checkAxis(axis);
    const ::SymmetryOperatorRec operation = record();
    QString field = fixedWidthFraction(operation.trans.xyz[axis]);
    for (int column = 0; column < kAxisCount; ++column) {
        const int entry = operation.rot.m[axis][column];
        if (entry != 0) {
            field.append(QLatin1Char(entry > 0 ? '+' : '-'));
            field.append(QLatin1Char(kAxisLetters[column]));
        }
    }
    // A fraction takes three characters and each letter two, so "1/2+x-y" just fills the field.
    // Shorter text is padded to keep the columns of string() aligned; a row with three letters
    // would need nine characters and is cut to seven.
    return field.leftJustified(kFixedFieldWidth, QLatin1Char(' '), true);
}

QString TQSymmetryOperator::formattedStringForAxis(int axis) const
{
    checkAxis(axis);
    const ::SymmetryOperatorRec operation = record();
    double translation = operation.trans.xyz[axis];
    if (translation < 0.0)
        translation += 1.0;
    QString text;
    // Translations within 0.001 of 0 or of a whole cell are treated as none and show no fraction.
    if (translation > 0.001 && translation < 0.999)
        text = fractionStringForValue(translation);
    for (int column = 0; column < kAxisCount; ++column) {
        const int entry = operation.rot.m[axis][column];
        // A plus is written only between terms, so the row (1, -1, 0) without translation reads
        // "x-y", not "+x-y".
        if (entry < 0)
            text.append(QLatin1Char('-'));
        else if (entry > 0 && !text.isEmpty())
            text.append(QLatin1Char('+'));
        if (entry != 0)
            text.append(QLatin1Char(kAxisLetters[column]));
    }
    return text;
}

QString TQSymmetryOperator::string() const
{
    return xString() + yString() + zString();
}

QString TQSymmetryOperator::commaDelimitedString() const
{
    QString text = xString() + QLatin1Char(',') + yString() + QLatin1Char(',') + zString();
    // The padding and the blank fraction go away here, turning "   +x  " into "+x".
    text.remove(QLatin1Char(' '));
    return text;
}

void TQSymmetryOperator::setNilValueForKey(const QString &key)
{
    static const std::pair<QString, int> kAxisKeys[] = {
        {QStringLiteral("xString"), 0}, {QStringLiteral("yString"), 1}, {QStringLiteral("zString"), 2}};
    for (const auto &[axisKey, axis] : kAxisKeys) {
        if (key == axisKey) {
            // The axis letter restores the plain coordinate, with a 1 on the diagonal and no
            // translation. An empty text would not do, because the setter ignores it.
            setSymmetryForAxis_withString(axis, QString(QLatin1Char(kAxisLetters[axis])));
            return;
        }
    }
    throw TQInternalInconsistency(QStringLiteral("TQSymmetryOperator has no property %1 to set to nil").arg(key));
}
