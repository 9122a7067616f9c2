#pragma once

#include "model/TQUnitCellFrame.h"
#include "platform/TQUserDefaults.h"
#include "tests/structure/TQStructureTestEnvironment.h"

// The structure environment with the unit-cell frame's factory values, which
// a new crystal's frame reads.
class TQCrystalTestEnvironment : public TQStructureTestEnvironment
{
protected:
    void SetUp() override
    {
        TQStructureTestEnvironment::SetUp();
        TQUserDefaults::standardUserDefaults().registerDefaults(TQUnitCellFrame::factoryDefaults());
    }
};
