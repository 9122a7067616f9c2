#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <limits>
#include <memory>
#include <optional>
#include <mutex>

class QSettings;

// The user's settings in two domains: the registration domain holds every
// class's factory values (registered at start-up, never written to disk), the
// persistent domain holds what the user changed (an INI file under the user's
// config folder). A read answers the stored value, else the registered one.
// Safe to use from any thread.
class TQUserDefaults
{
public:
    // The program-wide store. Tests call useIsolatedStore first.
    static TQUserDefaults &standardUserDefaults();

    // Points the program-wide store at its own file (tests, tools); the
    // registration domain starts empty again.
    static void useIsolatedStore(const QString &iniFilePath);

    explicit TQUserDefaults(const QString &iniFilePath);
    ~TQUserDefaults();

    // Merges into the registration domain; a key registered again replaces the
    // earlier value.
    void registerDefaults(const QVariantMap &defaults);
    QVariantMap registeredDefaults() const;

    // The numbers a key's stored value may hold, both ends included. A stored
    // value outside its key's range, or one that is no finite number at all,
    // reads as the key's registered value: a damaged or hand-edited settings
    // file cannot hand the program a size, time or count it cannot show. The
    // stored value itself stays until the key is set again. Keys without a
    // range read as stored.
    struct NumberRange {
        double minimum = -std::numeric_limits<double>::max();
        double maximum = std::numeric_limits<double>::max();
    };
    // Merges into the ranges; a key given again replaces its earlier range.
    void registerNumberRanges(const QHash<QString, NumberRange> &ranges);
    // Whether a value is a number in the range (finiteNumberOfValue).
    static bool valueLiesInRange(const QVariant &value, NumberRange range);
    // A number, or a text holding one (the settings file gives numbers back
    // as text after a restart); none for any other kind and for infinities
    // and NaN.
    static std::optional<double> finiteNumberOfValue(const QVariant &value);

    QVariant objectForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    // Null string / empty data / empty containers when the value is absent or of
    // another kind.
    QString stringForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;

    void setObject(const QVariant &value, const QString &key);
    void setBool(bool value, const QString &key) { setObject(value, key); }
    void setInteger(qint64 value, const QString &key) { setObject(value, key); }
    void setDouble(double value, const QString &key) { setObject(value, key); }
    void setString(const QString &value, const QString &key) { setObject(value, key); }
    void setData(const QByteArray &value, const QString &key) { setObject(value, key); }

    bool hasStoredValueForKey(const QString &key) const;
    void removeObjectForKey(const QString &key);
    // Every stored key goes, the registered values remain; the file follows
    // at the next synchronisation.
    void removeAllStoredValues();
    // The user's reset of every setting: each key the user changed leaves the
    // persistent domain, so every key reads its registered factory value until
    // the user changes it again. The registration domain is untouched and the
    // file is written at once.
    void revertToFactorySettings();

    void synchronize();
    QString filePath() const;

private:
    static QVariant normalisedStoredValue(const QVariant &value);

    mutable std::mutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_registered;
    QHash<QString, NumberRange> m_ranges;
    QVariantMap m_stored;
};
