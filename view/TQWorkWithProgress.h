#pragma once

#include <QString>

#include <functional>

class QWidget;

// Work that can hold the window up for seconds (reading a large document),
// run on a thread of its own while the window goes on drawing and answering
// the system. When it lasts longer than a short delay, a busy indicator over
// the window says what is being done. The user's input waits until the work
// is done, so nothing the user does meets the work half done.
class TQWorkWithProgress
{
public:
    static constexpr int kDefaultDelayMilliseconds = 400;

    // Runs the work and returns once it has finished; an exception of the
    // work is rethrown here. Off the main thread, or without an application,
    // the work simply runs on the calling thread.
    static void runWork_label_parent(const std::function<void()> &work, const QString &label, QWidget *parent);

    // How long the work runs before the indicator shows; returns the
    // previous delay.
    static int setDelayMilliseconds(int milliseconds);
    static int delayMilliseconds();
};
