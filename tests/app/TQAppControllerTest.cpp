#include "app/TQAppController.h"

#include "foundation/TQStructureKindImages.h"
#include "library/TQPreferencesController.h"
#include "model/TQElementLookup.h"
#include "model/TQElementsController.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQUserDefaults.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <future>
#include <thread>

namespace {

// Waits on the main thread, without running its event loop, for a worker's
// result: the way the document reader waits for its decoding workers. A
// worker that needed the main thread would never finish; the events are run
// afterwards only so that such a worker can end before the test fails.
template <typename T>
T waitWithoutEventLoop(std::future<T> &future, bool &finishedInTime)
{
    finishedInTime = future.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    while (future.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return future.get();
}

} // namespace

TEST(TQAppController, WorkerReachesTheControllerWhileTheMainThreadWaitsForIt)
{
    EXPECT_EQ(TQAppController::appController(), nullptr);
    {
        TQAppController controller;
        std::future<TQAppController *> fromWorker = std::async(std::launch::async, [] {
            return TQAppController::appController();
        });
        bool finishedInTime = false;
        EXPECT_EQ(waitWithoutEventLoop(fromWorker, finishedInTime), &controller);
        EXPECT_TRUE(finishedInTime);
        EXPECT_EQ(TQAppController::appController(), &controller);
    }
    EXPECT_EQ(TQAppController::appController(), nullptr);
}

TEST(TQAppController, OnlyOneControllerAtATime)
{
    TQAppController first;
    EXPECT_THROW(TQAppController second, TQInternalInconsistency);
    EXPECT_EQ(TQAppController::appController(), &first);
}

TEST(TQAppController, RunBlockOnMainThreadRunsOnTheGuiThreadBeforeReturning)
{
    QThread *const guiThread = QCoreApplication::instance()->thread();

    // On the main thread: inline, before returning, without the event loop.
    QThread *ranOn = nullptr;
    TQAppController::runBlockOnMainThread([&] { ranOn = QThread::currentThread(); });
    EXPECT_EQ(ranOn, guiThread);

    // From a worker: on the GUI thread, and done when the call returns.
    std::future<std::pair<QThread *, bool>> fromWorker = std::async(std::launch::async, [] {
        QThread *thread = nullptr;
        bool ran = false;
        TQAppController::runBlockOnMainThread([&] {
            thread = QThread::currentThread();
            ran = true;
        });
        return std::make_pair(thread, ran);
    });
    while (fromWorker.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    const auto [workerBlockThread, ranBeforeReturn] = fromWorker.get();
    EXPECT_TRUE(ranBeforeReturn);
    EXPECT_EQ(workerBlockThread, guiThread);

    // An empty block is not run (and does not fail).
    TQAppController::runBlockOnMainThread({});
}

TEST(TQAppController, PropertiesHoldWhatIsSetAcrossThreads)
{
    TQAppController controller;
    EXPECT_EQ(controller.elementsController(), nullptr);
    EXPECT_TRUE(controller.crystalImage().isNull());

    QImage logo(8, 8, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    const QDateTime launch = QDateTime::currentDateTimeUtc();
    std::thread writer([&] {
        controller.setCrystalImage(logo);
        controller.setAppVersionString(QStringLiteral("1.2.3"));
        controller.setLaunchDate(launch);
    });
    writer.join();
    EXPECT_EQ(controller.crystalImage(), logo);
    EXPECT_EQ(controller.appVersionString(), QStringLiteral("1.2.3"));
    EXPECT_EQ(controller.launchDate(), launch);
    EXPECT_EQ(controller.frontWindowController(), controller.windowController());
    controller.setCrystalImage(QImage());
}

// The controller keeps no copy of what the services below it hold: the layers
// that never see it read the same values.
TEST(TQAppController, ServicePropertiesAreTheLowerLayersOwn)
{
    TQAppController controller;
    const std::shared_ptr<TQElementsController> elements = TQElementsController::create();
    controller.setElementsController(elements);
    EXPECT_EQ(TQElementLookup::elementsController(), elements);
    EXPECT_EQ(controller.radiusForElement(QStringLiteral("O")), TQElementLookup::radiusForElement(QStringLiteral("O")));

    QImage molecule(4, 4, QImage::Format_ARGB32);
    molecule.fill(Qt::green);
    controller.setMoleculeImage(molecule);
    EXPECT_EQ(TQStructureKindImages::moleculeImage(), molecule);

    controller.setElementsController(nullptr);
    controller.setMoleculeImage(QImage());
    EXPECT_EQ(controller.radiusForElement(QStringLiteral("O")), 1.0);
}

// The reset of the preferences window: what the user turned off comes back
// with its factory value, and later changes are kept again.
TEST(TQAppController, RevertToFactorySettingsBringsBackTheRegisteredPreferences)
{
    QTemporaryDir folder;
    TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("settings.ini")));
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    defaults.registerDefaults({{QStringLiteral("ShowStructureOfTheDay"), true},
                               {QStringLiteral("OpenInVellorantide"), true},
                               {QStringLiteral("UserViewDistance"), 0.61}});
    TQPreferencesController::setShowStructureOfTheDay(false);
    TQPreferencesController::setOpenInVellorantide(false);
    TQPreferencesController::setUsePerspective(true);
    defaults.setDouble(3.0, QStringLiteral("UserViewDistance"));

    TQAppController::revertToFactorySettings();

    EXPECT_TRUE(TQPreferencesController::showStructureOfTheDay());
    EXPECT_TRUE(TQPreferencesController::openInVellorantide());
    EXPECT_FALSE(TQPreferencesController::usePerspective());
    EXPECT_DOUBLE_EQ(TQPreferencesController::userViewDistance(), 0.61);

    TQPreferencesController::setShowStructureOfTheDay(false);
    EXPECT_FALSE(TQPreferencesController::showStructureOfTheDay());
}

TEST(TQAppController, BookmarksOfAFileLeadBackToItUntilTheFileIsGone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("salt.tqdx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();

    const auto bookmark = TQAppController::bookmarkForURL(QUrl::fromLocalFile(path));
    ASSERT_TRUE(bookmark.has_value());
    EXPECT_EQ(TQAppController::URLForBookmark(*bookmark), QUrl::fromLocalFile(path));

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(TQAppController::URLForBookmark(*bookmark).has_value());
    EXPECT_FALSE(TQAppController::bookmarkForURL(QUrl::fromLocalFile(path)).has_value());
}
