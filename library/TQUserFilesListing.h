#pragma once

#include "library/TQFolderListing.h"
#include "library/TQLibraryController.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class QProgressDialog;
class QTimer;
class QWidget;

// Makes the library nodes of files and folders a user drops or adds. Files
// are one node each and are done at once; a folder may hold anything, so
// folders are listed on a thread of their own while the window stays
// responsive. When a listing takes longer than a moment, a notice on the
// window counts the entries listed so far and offers to stop; stopping adds
// nothing. The listing belongs to the window: closing it stops the listing.
class TQUserFilesListing : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(const TQUserObjectList &objects)>;

    static constexpr std::chrono::milliseconds defaultNoticeDelay{500};

    // Makes the nodes of the URLs and hands them to `completion` on the main
    // thread: before this returns when no URL is a folder, else once the
    // listing has finished. Never when the user stops it or the window goes.
    static void listURLs_forWindow_completion(const QList<QUrl> &urls, QWidget *window, Completion completion);

    // How long a listing runs before the notice shows; returns the previous value.
    static std::chrono::milliseconds setNoticeDelay(std::chrono::milliseconds delay);
    // Called on the listing thread before each folder is listed (tests hold
    // the listing there); none by default.
    static void setWillListDirectory(std::function<void(const QString &path)> hook);

    ~TQUserFilesListing() override;

private:
    TQUserFilesListing(const QList<QUrl> &urls, QWidget *window, Completion completion);

    void start();
    void showNotice();
    void updateNotice();
    void finish(const TQUserObjectList &objects);

    QList<QUrl> m_urls;
    QPointer<QWidget> m_window;
    Completion m_completion;
    std::shared_ptr<TQFolderListing::Control> m_control;
    std::thread m_thread;
    QTimer *m_noticeTimer = nullptr;
    QTimer *m_progressTimer = nullptr;
    QPointer<QProgressDialog> m_notice;
};
