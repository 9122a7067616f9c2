// A share runner that performs nothing and keeps every request it is given.
#pragma once

#include "app/TQShareRunner.h"

#include <QList>

struct TQRecordedShare {
    TQShareRunner::Service service;
    TQShareRunner::Items items;
};

class TQRecordingShareRunner : public TQShareRunner
{
public:
    bool canPerformService(Service) const override { return available; }
    bool performService_withItems(Service service, const Items &items) override
    {
        requests.append({service, items});
        return true;
    }

    bool available = true;
    QList<TQRecordedShare> requests;
};
