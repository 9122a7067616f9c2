// The program as its entry point runs it, quit through its Quit menu item as
// soon as its main window shows: the exit status and what the process prints
// on its way out are the program's own. The settings are read from the
// environment's config folder, as the program reads them.
#include "app/TQProgram.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

namespace {

constexpr int kQuitCheckPollMilliseconds = 50;

QAction *programQuitItem()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<QMainWindow *>(top);
        if (window == nullptr || !window->isVisible())
            continue;
        if (auto *quit = window->findChild<QAction *>(QStringLiteral("quitAction")); quit && quit->isEnabled())
            return quit;
    }
    return nullptr;
}

// Runs as the application object is made, before the program's start.
void quitOnceTheMainWindowShows()
{
    auto *poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(kQuitCheckPollMilliseconds);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        if (QAction *quit = programQuitItem()) {
            poll->stop();
            quit->trigger();
        }
    });
    poll->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(quitOnceTheMainWindowShows)

int main(int argc, char *argv[])
{
    return TQProgram::run(argc, argv);
}
