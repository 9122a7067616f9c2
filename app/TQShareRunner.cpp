/*
 * Maps menu names to sharing services, picks each service's icon from the desktop theme, and holds
 * the one default runner that callers share.
 */
#include "app/TQShareRunner.h"

#include "app/TQDesktopShareRunner.h"

std::optional<TQShareRunner::Service> TQShareRunner::serviceNamed(const QString &name)
{
    if (name == QStringLiteral("Mail"))
        return Service::Mail;
    if (name == QStringLiteral("Photos"))
        return Service::Photos;
    return std::nullopt;
}

QIcon TQShareRunner::iconForService(Service service) const
{
    switch (service) {
    case Service::Mail:
        // The inner icon is the fallback for a theme that lacks the first name.
        return QIcon::fromTheme(QStringLiteral("mail-send"), QIcon::fromTheme(QStringLiteral("mail-message-new")));
    case Service::Photos:
        return QIcon::fromTheme(QStringLiteral("folder-pictures"), QIcon::fromTheme(QStringLiteral("image-x-generic")));
    }
    return QIcon();
}

std::shared_ptr<TQShareRunner> TQShareRunner::defaultRunner()
{
    // Built once, on the first call, even when threads race for it.
    static const std::shared_ptr<TQShareRunner> runner = std::make_shared<TQDesktopShareRunner>();
    return runner;
}
