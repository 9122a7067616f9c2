#pragma once

#include "app/TQShareRunner.h"

#include <QStringList>

// The desktop's sharing services. Mail goes to the desktop portal's Email
// interface over D-Bus, with the picture attached, and else to xdg-email;
// Photos copies the picture into the user's Pictures folder and opens it.
class TQDesktopShareRunner : public TQShareRunner
{
public:
    bool canPerformService(Service service) const override;
    bool performService_withItems(Service service, const Items &items) override;
    QString placeOfLastPicture() const override { return m_placeOfLastPicture; }

    // The subject of a shared picture's e-mail: the caption's first line.
    static QString mailSubjectForCaption(const QString &plainCaption);
    // A name for the picture in a folder: the file's own, made safe, with a
    // number added before the extension while the folder already holds it.
    static QString unusedFileNameInFolder_forName(const QString &folder, const QString &name);
    // The arguments of xdg-email for the items (a list, never a shell line).
    static QStringList mailCommandArgumentsForItems(const Items &items);

private:
    static bool isMailPortalAvailable();
    static bool composeMailThroughPortal(const Items &items);
    static bool composeMailThroughCommand(const Items &items);
    bool addToPictures(const Items &items);

    QString m_placeOfLastPicture;
};
