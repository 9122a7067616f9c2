/*
 * Checks that log lines reach the sink set for their kind, and that the resources folder is found
 * by search, can be replaced by an explicit path and comes back once that path is cleared.
 */
#include "platform/TQLog.h"
#include "platform/TQResources.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(TQLog, SinksCaptureProcessAndSystemLines)
{
    QStringList process, system;
    auto previousProcess = TQLog::setProcessLogSink([&](const QString &line) { process << line; });
    auto previousSystem = TQLog::setSystemLogSink([&](const QString &line) { system << line; });
    TQLog::processLog(QStringLiteral("TQGraphicsEngine detected an OpenGL error: x"));
    TQLog::systemLog(QStringLiteral("Display resolution: 10 x 10 px (backing scale factor: 1)"));
    // The sinks capture local lists by reference, so the previous ones have to be back before this
    // function returns.
    TQLog::setProcessLogSink(previousProcess);
    TQLog::setSystemLogSink(previousSystem);
    EXPECT_EQ(process, QStringList{QStringLiteral("TQGraphicsEngine detected an OpenGL error: x")});
    EXPECT_EQ(system.size(), 1);
}

TEST(TQResources, FindsTheResourcesFolderAndItsItems)
{
    const QString folder = TQResources::resourcesPath();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(TQResources::pathForResource(QStringLiteral("no such item")).isEmpty());

    QTemporaryDir other;
    QDir(other.path()).mkpath(QStringLiteral("Shaders"));
    TQResources::setResourcesPath(other.path());
    EXPECT_EQ(TQResources::pathForResource(QStringLiteral("Shaders")), other.filePath(QStringLiteral("Shaders")));
    // An empty path drops the replacement, and the first folder is found again; this also keeps
    // later tests off a temporary folder that is about to be deleted.
    TQResources::setResourcesPath(QString());
    EXPECT_EQ(TQResources::resourcesPath(), folder);
}

TEST(TQResources, SearchFindsTheFolderBesideTheBuildTreeWithoutTheOverride)
{
    // The build tree links resources/ beside the binaries; tests run a level below.
    qunsetenv("TQ_RESOURCES_DIR");
    TQResources::setResourcesPath(QString());
    EXPECT_FALSE(TQResources::resourcesPath().isEmpty());
}

} // namespace
