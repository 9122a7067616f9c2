#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QSocketNotifier;
class QTemporaryDir;
class QTimer;

// The private folders that copies handed to sibling programs are written to
// (a compressed document is handed over decompressed): one folder of this run
// that only the user may enter, with a fresh subfolder for each copy, so names
// never clash and nothing is written where another user could have placed a
// file or a link first.
//
// A copy is not left behind: once the sibling has read it (the file opened and
// closed again without being written, and no second look within a grace
// period) its subfolder is removed, and whatever is left goes when the
// program quits. The file system's change notices (inotify) tell when the
// file is closed. GUI thread only.
class TQHandOffFolders : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultGracePeriod{10000};

    static TQHandOffFolders &shared();
    // Removes every hand-off folder of this run, read or not (at quit).
    static void removeAll();

    // A new, empty subfolder for one copy; none when no folder can be made.
    std::optional<QString> newHandOffFolder();
    // Watches the copy written into a hand-off folder: its subfolder goes once
    // the file has been read. A copy that was not handed over goes at once.
    void handedFile_wasHandedOver(const QString &path, bool handedOver);
    // How long after the last read a copy waits (tests shorten it); returns the previous value.
    static std::chrono::milliseconds setGracePeriod(std::chrono::milliseconds period);
    // The folder of this run, empty before the first hand-off.
    QString runFolderPath() const;

    ~TQHandOffFolders() override;

private:
    explicit TQHandOffFolders(QObject *parent);
    void readNotices();
    void removeHandOffFolder(const QString &folder);

    QTemporaryDir *m_runFolder = nullptr;
    int m_notices = -1;
    QSocketNotifier *m_noticeReader = nullptr;
    // Watch descriptor to the hand-off subfolder it guards, and its grace timer.
    QHash<int, QString> m_watchedFolders;
    QHash<QString, QTimer *> m_graceTimers;
};
