#pragma once

#include "TQModelTestEnvironment.h"

#include "foundation/RecordCoding.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "platform/TQUserDefaults.h"

// The model environment with the bond settings in place as start-up leaves
// them: the bond's factory defaults and the structure's bond material
// registered, and the bond and bond-rule class values read from them.
class TQBondTestEnvironment : public TQModelTestEnvironment
{
protected:
    void SetUp() override
    {
        TQModelTestEnvironment::SetUp();
        TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
        defaults.registerDefaults(TQBond::factoryDefaults());
        QVariantMap material;
        setReflectivityRecInDictionary(material, QStringLiteral("BondReflectivity"),
                                       reflectivityRecMake(0.5, 0.9, 0.5, 30));
        defaults.registerDefaults(material);
        TQBond::loadDefaults();
        TQBondSpecification::loadDefaults();
    }
};
