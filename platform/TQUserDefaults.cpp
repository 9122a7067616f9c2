/*
 * Keeps settings in memory and mirrors changes to an INI file through QSettings. The constructor
 * copies the file into a map, and every typed getter goes through objectForKey, which answers from
 * that map or from the registered values without touching QSettings. Setters and removers change
 * the map and QSettings under one lock, so the two agree. One mutex guards the program-wide
 * instance pointer, and another in each store guards its contents. Neither is recursive, so a
 * method must not call another locking method while holding its lock.
 */
#include "platform/TQUserDefaults.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace {

std::mutex &standardMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<TQUserDefaults> &standardInstance()
{
    static std::unique_ptr<TQUserDefaults> instance;
    return instance;
}

QString defaultStorePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder + QStringLiteral("/Pavrolinsketh/Pavrolinsketh.ini");
}

} // namespace

TQUserDefaults &TQUserDefaults::standardUserDefaults()
{
    std::lock_guard lock(standardMutex());
    if (!standardInstance())
        standardInstance() = std::make_unique<TQUserDefaults>(defaultStorePath());
    return *standardInstance();
}

// Assigning the new store destroys the previous one, whose destructor writes its pending changes.
// References obtained earlier from standardUserDefaults dangle afterwards, so call this before
// anyone keeps one.
void TQUserDefaults::useIsolatedStore(const QString &iniFilePath)
{
    std::lock_guard lock(standardMutex());
    standardInstance() = std::make_unique<TQUserDefaults>(iniFilePath);
}

TQUserDefaults::TQUserDefaults(const QString &iniFilePath)
    : m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat))
{
    // Later reads use this copy, so edits made to the file by another program do not show up in a
    // store that is already open.
    for (const QString &key : m_settings->allKeys())
        m_stored.insert(key, m_settings->value(key));
}

TQUserDefaults::~TQUserDefaults()
{
    m_settings->sync();
}

void TQUserDefaults::registerDefaults(const QVariantMap &defaults)
{
    std::lock_guard lock(m_mutex);
    m_registered.insert(defaults);
}

QVariantMap TQUserDefaults::registeredDefaults() const
{
    std::lock_guard lock(m_mutex);
    return m_registered;
}

void TQUserDefaults::registerNumberRanges(const QHash<QString, NumberRange> &ranges)
{
    std::lock_guard lock(m_mutex);
    m_ranges.insert(ranges);
}

bool TQUserDefaults::valueLiesInRange(const QVariant &value, NumberRange range)
{
    const std::optional<double> number = finiteNumberOfValue(value);
    return number && *number >= range.minimum && *number <= range.maximum;
}

// Booleans fall to the default case and count as no number, so a stored boolean under a key with a
// range reads as the registered value.
std::optional<double> TQUserDefaults::finiteNumberOfValue(const QVariant &value)
{
    double number = 0.0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        number = value.toDouble();
        break;
    case QMetaType::QString: {
        bool ok = false;
        // The text must be a number as a whole once outer blanks are trimmed: " 12.5 " gives 12.5,
        // "12 px" gives none.
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    // Needed for text as well as for doubles, since the conversion accepts "inf" and "nan" as
    // successful.
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

QVariant TQUserDefaults::objectForKey(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    auto stored = m_stored.constFind(key);
    // With a range of 1 to 10, a registered 5 and a stored "12", the answer is 5, while
    // hasStoredValueForKey still reports true. A key with neither a usable stored value nor a
    // registered one gives an invalid QVariant, which the typed getters turn into their zero or
    // empty result.
    if (stored != m_stored.constEnd()) {
        const auto range = m_ranges.constFind(key);
        if (range == m_ranges.constEnd() || valueLiesInRange(*stored, *range))
            return *stored;
    }
    return m_registered.value(key);
}

bool TQUserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    // Text is judged here because QVariant's own conversion takes every text except an empty one,
    // "0" and "false" as true. Here "Yes", "1" and "0.5" are true, while "no", "off" and "0.0" are
    // false, since text that is no number converts to 0.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("yes") || text.toDouble() != 0.0;
    }
    return value.toBool();
}

qint64 TQUserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    bool ok = false;
    const qint64 integer = value.toLongLong(&ok);
    if (ok)
        return integer;
    // Reached when the direct conversion fails, as for the text "2.7", which goes through double
    // and is cut to 2. Text that holds no number gives 0.
    return qint64(value.toDouble());
}

double TQUserDefaults::doubleForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    return value.toDouble();
}

QString TQUserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return QString();
    }
}

QByteArray TQUserDefaults::dataForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QVariantList TQUserDefaults::arrayForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    // Stored lists are normalised to variant lists, but registered ones keep the type they were
    // given, so a string list must be accepted here too.
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return value.toList();
    return {};
}

QVariantMap TQUserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariant TQUserDefaults::normalisedStoredValue(const QVariant &value)
{
    // A string list reads back from the INI file as a variant list; store it so
    // from the start, so a value reads the same before and after a restart.
    if (value.typeId() == QMetaType::QStringList)
        return value.toList();
    return value;
}

void TQUserDefaults::setObject(const QVariant &value, const QString &key)
{
    // An invalid value means "unset": the key goes back to its registered value. This comes before
    // the lock because removeObjectForKey takes the same mutex.
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(m_mutex);
    const QVariant stored = normalisedStoredValue(value);
    m_stored.insert(key, stored);
    m_settings->setValue(key, stored);
}

bool TQUserDefaults::hasStoredValueForKey(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_stored.contains(key);
}

void TQUserDefaults::removeObjectForKey(const QString &key)
{
    std::lock_guard lock(m_mutex);
    m_stored.remove(key);
    m_settings->remove(key);
}

void TQUserDefaults::removeAllStoredValues()
{
    std::lock_guard lock(m_mutex);
    m_stored.clear();
    m_settings->clear();
}

void TQUserDefaults::revertToFactorySettings()
{
    // Every key visible through the defaults is either registered or stored;
    // only the stored ones live in the persistent domain, so emptying that
    // domain removes exactly the keys a reset must.
    removeAllStoredValues();
    // Runs after the removal has released the lock, and writes the emptied domain to disk now
    // instead of at QSettings' own later time.
    synchronize();
}

void TQUserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    m_settings->sync();
}

QString TQUserDefaults::filePath() const
{
    // Needs no lock, since the constructor sets m_settings and no method replaces it.
    return m_settings->fileName();
}
