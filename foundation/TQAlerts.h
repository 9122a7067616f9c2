#pragma once

#include <QString>

#include <cstdint>

#include <functional>
#include <optional>

// Alerts the user must see, raised from any layer. The layers below the shell
// have no widgets: the shell installs the presenter that shows an alert box
// and the beeper that sounds the warning bell. Without a presenter (command-line
// tools, headless tests) an alert becomes a process-log line; without a
// beeper the bell is silent.
class TQAlerts
{
public:
    using AlertPresenter = std::function<void(const QString &messageText, const std::optional<QString> &infoText)>;

    // An alert with its message and optional detail; nothing for no message.
    static void showAlertWithMessageText_infoText(const std::optional<QString> &messageText,
                                                  const std::optional<QString> &infoText);
    // Installs the presenter every alert goes to and returns the previous one;
    // an empty presenter sends alerts to the process log.
    static AlertPresenter setAlertPresenter(AlertPresenter presenter);
    // How many alerts were shown so far in this run: a caller that must tell
    // the user about a failure learns whether a lower layer already did.
    static std::uint64_t alertCount();

    static void beep();
    static std::function<void()> setBeeper(std::function<void()> beeper);
};
