#pragma once

#include "foundation/TQAppController.h"
#include "model/TQAtomDescriptor.h"
#include "model/TQBond.h"
#include "model/TQCrystalAxes.h"
#include "model/TQElementsController.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQUserDefaults.h"
#include "render/settings/TQPlotSpecs.h"
#include "structure/TQStructure.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// What start-up provides before a structure is made: a settings store of the
// test's own with the factory defaults of the structure and of the settings
// objects it makes, and an application controller with the element tables.
class TQCrystalTestEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
        TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
        defaults.registerDefaults(TQElementsController::factoryDefaults());
        defaults.registerDefaults(TQStructure::factoryDefaults());
        defaults.registerDefaults(TQPlotSpecs::factoryDefaults());
        defaults.registerDefaults(TQUnitCellFrame::factoryDefaults());
        defaults.registerDefaults(TQCrystalAxes::factoryDefaults());
        defaults.registerDefaults(TQAtomDescriptor::factoryDefaults());
        defaults.registerDefaults(TQBond::factoryDefaults());
        TQAtomDescriptor::loadDefaults();
        TQBond::loadDefaults();
        application = std::make_unique<TQAppController>();
        application->setElementsController(TQElementsController::create());
    }

    void TearDown() override { application.reset(); }

    QTemporaryDir folder;
    std::unique_ptr<TQAppController> application;
};
