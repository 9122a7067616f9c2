#pragma once

// What a fuzz entry sets up once a process: the process log silenced (its
// lines cost time and say nothing here) and the application object the
// readers' Qt classes expect.
#include "platform/TQLog.h"

#include <QCoreApplication>

inline void prepareFuzzProcess()
{
    static const bool prepared = [] {
        TQLog::setProcessLogSink([](const QString &) {});
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "tq_fuzz";
            static char *argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
        return true;
    }();
    (void)prepared;
}
