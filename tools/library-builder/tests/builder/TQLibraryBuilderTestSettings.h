#pragma once

#include "TQLibraryAppearance.h"

#include "platform/TQUserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

// Runs a suite on an isolated settings store holding the program's factory
// values, as the builder itself runs, and reads the element tables of the
// program's resources.
class TQLibraryBuilderTestSettings : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        settingsFolder() = std::make_unique<QTemporaryDir>();
        TQUserDefaults::useIsolatedStore(settingsFolder()->filePath(QStringLiteral("builder.ini")));
        TQLibraryAppearance::registerFactoryDefaults();
    }
    static void TearDownTestSuite() { settingsFolder().reset(); }

    static TQLibraryAppearance appearance()
    {
        return TQLibraryAppearance::loadFromResources(QStringLiteral(TQ_RESOURCES_DIR));
    }

private:
    static std::unique_ptr<QTemporaryDir> &settingsFolder()
    {
        static std::unique_ptr<QTemporaryDir> folder;
        return folder;
    }
};
