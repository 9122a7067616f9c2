#pragma once

#include <QIcon>
#include <QString>

#include <memory>

// Performs the sharing services the window offers for a picture of the
// view. The desktop's runner is the default; tests put a recording one in
// its place, so nothing leaves the machine.
class TQShareRunner
{
public:
    // The services there are here; the others of the menu do not exist on
    // this platform and are never shown.
    enum class Service {
        Mail,   // a new e-mail with the caption as its text and the picture attached
        Photos, // the picture saved into the user's Pictures folder and shown there
    };

    // What is shared: the caption in tagged text, its plain text and the picture file.
    struct Items {
        QString taggedCaption;
        QString plainCaption;
        QString imagePath;
    };

    virtual ~TQShareRunner() = default;

    // The service named as the menu names it ("Mail", "Photos"); none for a
    // service this platform lacks.
    static std::optional<Service> serviceNamed(const QString &name);

    virtual bool canPerformService(Service service) const = 0;
    // True when the service took the items (it may finish its work later).
    virtual bool performService_withItems(Service service, const Items &items) = 0;
    // Where the last service performed left the picture for the user to
    // find (the copy in the Pictures folder); empty when it keeps none.
    virtual QString placeOfLastPicture() const { return QString(); }
    virtual QIcon iconForService(Service service) const;

    // The runner the program uses unless a window is given its own.
    static std::shared_ptr<TQShareRunner> defaultRunner();
};
