#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

// Shared, stateless objects that interface files name by class (formatters,
// value transformers): each name's object is made by its factory on first
// use and handed out from then on. Safe to use from any thread.
template <typename Base>
class TQNamedInstances
{
public:
    using Factory = std::function<std::shared_ptr<Base>()>;

    explicit TQNamedInstances(QHash<QString, Factory> factories)
        : m_factories(std::move(factories))
    {
    }

    template <typename T>
    static Factory made()
    {
        return [] { return std::make_shared<T>(); };
    }

    // nullptr for a name without a factory.
    std::shared_ptr<Base> instanceForName(const QString &name)
    {
        const auto factory = m_factories.constFind(name);
        if (factory == m_factories.constEnd())
            return nullptr;
        std::lock_guard lock(m_mutex);
        std::shared_ptr<Base> &instance = m_instances[name];
        if (!instance)
            instance = (*factory)();
        return instance;
    }

    QStringList names() const
    {
        QStringList names = m_factories.keys();
        names.sort();
        return names;
    }

private:
    const QHash<QString, Factory> m_factories;
    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<Base>> m_instances;
};
