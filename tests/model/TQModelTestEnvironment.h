#pragma once

#include "model/TQAtomDescriptor.h"
#include "model/TQElementLookup.h"
#include "model/TQElementsController.h"
#include "platform/TQUserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// What the application sets up before any site or atom is made: a settings
// store of the test's own with the factory defaults registered, the class-wide
// atom styles read from it, and an elements controller over the program's
// element tables installed for every lookup.
class TQModelTestEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
        TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
        defaults.registerDefaults(TQElementsController::factoryDefaults());
        defaults.registerDefaults(TQAtomDescriptor::factoryDefaults());
        TQAtomDescriptor::loadDefaults();
        TQElementLookup::setElementsController(TQElementsController::create());
    }

    void TearDown() override { TQElementLookup::setElementsController(nullptr); }

    QTemporaryDir folder;
};
