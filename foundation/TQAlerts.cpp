/*
 * Routes alerts and the bell to hooks kept in one process-wide instance. The setters swap a hook
 * under the mutex; the callers copy it under the mutex and run the copy after unlocking, so a hook
 * may itself raise an alert or install another hook without deadlock.
 */
#include "foundation/TQAlerts.h"

#include "platform/TQLog.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

struct AlertHooks {
    std::mutex mutex;
    TQAlerts::AlertPresenter presenter;
    std::function<void()> beeper;
    std::atomic<std::uint64_t> shown{0};
};

AlertHooks &hooks()
{
    static AlertHooks instance;
    return instance;
}

} // namespace

TQAlerts::AlertPresenter TQAlerts::setAlertPresenter(AlertPresenter presenter)
{
    std::lock_guard lock(hooks().mutex);
    return std::exchange(hooks().presenter, std::move(presenter));
}

void TQAlerts::showAlertWithMessageText_infoText(const std::optional<QString> &messageText,
                                                 const std::optional<QString> &infoText)
{
    if (!messageText)
        return;
    // Counted before delivery, so alerts that only reach the log count too.
    ++hooks().shown;
    AlertPresenter presenter;
    {
        std::lock_guard lock(hooks().mutex);
        presenter = hooks().presenter;
    }
    if (presenter) {
        presenter(*messageText, infoText);
        return;
    }
    // The two-argument arg() substitutes in one pass, so a "%2" inside the message stays literal.
    TQLog::processLog(infoText ? QStringLiteral("%1 %2").arg(*messageText, *infoText) : *messageText);
}

std::uint64_t TQAlerts::alertCount()
{
    return hooks().shown.load();
}

std::function<void()> TQAlerts::setBeeper(std::function<void()> beeper)
{
    std::lock_guard lock(hooks().mutex);
    return std::exchange(hooks().beeper, std::move(beeper));
}

void TQAlerts::beep()
{
    std::function<void()> beeper;
    {
        std::lock_guard lock(hooks().mutex);
        beeper = hooks().beeper;
    }
    if (beeper)
        beeper();
}
