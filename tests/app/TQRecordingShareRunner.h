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
    QString placeOfLastPicture() const override { return picturePlace; }

    bool available = true;
    // Where the runner says it left the picture.
    QString picturePlace;
    QList<TQRecordedShare> requests;
};
