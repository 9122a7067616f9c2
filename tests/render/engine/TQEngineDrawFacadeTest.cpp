/*
 * Checks how a frame scene hands draw and clear requests on to the intake installed for each kind
 * of element. Recording intakes stand in for the real managers and append their name and the call
 * to one log shared through the fixture. A test installs the intakes it needs, sends requests
 * through the scene, then compares the whole log, which also exposes wrong order, duplicates and
 * misrouted calls. Two further tests cover the engine's atom counter and its state before a view
 * or settings are attached.
 */
#include "render/engine/TQFrameScene.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQSceneIntake.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "structure/TQMolecule.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using Kind = TQSceneIntake::Kind;

// Writes down each call it takes, prefixed with its own name.
class RecordingIntake : public TQSceneIntake
{
public:
    RecordingIntake(QString name, QStringList &log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }

    void drawAtom_forStructure(const std::shared_ptr<TQAtom> &, TQStructure &) override { note("drawAtom"); }
    void drawEllipsoidForAtom_inStructure(const std::shared_ptr<TQAtom> &, TQStructure &) override
    {
        note("drawEllipsoid");
    }
    void drawLabelForAtom_inStructure(const std::shared_ptr<TQAtom> &, TQStructure &) override { note("drawLabel"); }
    void drawBond_forStructure(const std::shared_ptr<TQBond> &, TQStructure &) override { note("drawBond"); }
    void drawWireBond_forStructure(const std::shared_ptr<TQBond> &, TQStructure &) override { note("drawWireBond"); }
    void drawCellFrameForStructure(TQStructure &) override { note("drawCellFrame"); }
    void clearAtomsForStructure(TQStructure &) override { note("clearAtoms"); }
    void clearLabelsForStructure(TQStructure &) override { note("clearLabels"); }
    void clearBondsForStructure(TQStructure &) override { note("clearBonds"); }
    void clearPlanesForStructure(TQStructure &) override { note("clearPlanes"); }

private:
    // Joins the two parts with a dot, so an intake named "atoms" taking drawAtom adds
    // "atoms.drawAtom".
    void note(const char *call) { m_log.append(m_name + QLatin1Char('.') + QLatin1String(call)); }

    QString m_name;
    // Refers to the fixture's list instead of owning one, so calls taken by different intakes keep
    // their relative order.
    QStringList &m_log;
};

class EngineDrawFacade : public ::testing::Test
{
protected:
    void install(const QString &name, Kind kind)
    {
        // The intake can record any call whatever its kind, so a request sent to the wrong kind
        // appears under the wrong name instead of vanishing.
        scene.setSceneIntake_forKind(std::make_shared<RecordingIntake>(name, log), kind);
    }

    // The engine is declared before the scene because the scene is constructed from it.
    TQGraphicsEngine engine;
    TQFrameScene scene{engine};
    std::shared_ptr<TQMolecule> molecule = TQMolecule::create();
    std::shared_ptr<TQAtom> atom = TQAtom::create();
    std::shared_ptr<TQBond> bond = std::make_shared<TQBond>();
    QStringList log;
};

TEST_F(EngineDrawFacade, EachRequestReachesTheManagerOfItsKindOnly)
{
    install(QStringLiteral("atoms"), Kind::Atoms);
    install(QStringLiteral("bonds"), Kind::Bonds);
    install(QStringLiteral("cell"), Kind::UnitCell);

    scene.drawAtom_forStructure(atom, *molecule);
    scene.drawEllipsoidForAtom_inStructure(atom, *molecule);
    scene.drawAtomLabelForAtom_inStructure(atom, *molecule);
    scene.drawBond_forStructure(bond, *molecule);
    scene.drawWireBond_forStructure(bond, *molecule);
    scene.drawUnitCellForStructure(*molecule);

    // The names on the two sides differ in places: the scene's atom label request arrives as
    // drawLabel, and its unit cell request as drawCellFrame.
    EXPECT_EQ(log, (QStringList{"atoms.drawAtom", "atoms.drawEllipsoid", "atoms.drawLabel", "bonds.drawBond",
                                "bonds.drawWireBond", "cell.drawCellFrame"}));
}

TEST_F(EngineDrawFacade, ClearingAtomsOrBondsAlsoClearsTheirOwnLabels)
{
    install(QStringLiteral("atoms"), Kind::Atoms);
    install(QStringLiteral("bonds"), Kind::Bonds);
    install(QStringLiteral("planes"), Kind::LatticePlanes);

    scene.clearAtomsForStructure(*molecule);
    scene.clearBondsForStructure(*molecule);
    scene.clearLabelsForStructure(*molecule);
    scene.clearLatticePlanesForStructure(*molecule);

    // Four requests give six entries, since clearing atoms or bonds makes two calls on the same
    // intake, elements first and labels second. The separate label request reaches the atoms
    // intake alone, leaving bond labels in place.
    EXPECT_EQ(log, (QStringList{"atoms.clearAtoms", "atoms.clearLabels", "bonds.clearBonds", "bonds.clearLabels",
                                "atoms.clearLabels", "planes.clearPlanes"}));
}

// The managers of elements not drawn yet are absent: their requests go nowhere.
TEST_F(EngineDrawFacade, AKindWithoutAManagerTakesNothing)
{
    // One intake is present so that a request falling back to it would be noticed.
    install(QStringLiteral("atoms"), Kind::Atoms);
    scene.drawBond_forStructure(bond, *molecule);
    // Null elements will do here, as the request has no intake to go to.
    scene.drawPolyhedron_forStructure(nullptr, *molecule);
    scene.drawLatticePlane_forStructure(nullptr, *molecule);
    scene.drawVolumetricDataset_forStructure(nullptr, *molecule);
    scene.drawSurfacePoints_forStructure(nullptr, *molecule);
    scene.clearUnitCellForStructure(*molecule);
    scene.clearSurfacesForStructure(*molecule);
    scene.updateAtom_inStructure(atom, *molecule);
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char(' ')).toStdString();

    // Installing null takes the earlier intake out; were it still in place, the next draw would be
    // logged.
    scene.setSceneIntake_forKind(nullptr, Kind::Atoms);
    scene.drawAtom_forStructure(atom, *molecule);
    EXPECT_TRUE(log.isEmpty());
}

TEST(EngineAtomID, CountsUpFromWhereItStands)
{
    // The counter is static and so shared by the whole process, which is why the test compares
    // with the first value it gets instead of expecting a fixed start.
    const int first = TQGraphicsEngine::atomID();
    EXPECT_GE(first, 0);
    EXPECT_EQ(TQGraphicsEngine::atomID(), first + 1);
    EXPECT_EQ(TQGraphicsEngine::atomID(), first + 2);
}

TEST(EngineAccessors, WithoutAGraphViewTheBackingScaleIsOne)
{
    TQGraphicsEngine engine;
    TQFrameScene scene{engine};
    EXPECT_FLOAT_EQ(engine.backingScaleFactor(), 1.0f);
    // A zero first element tells the untouched matrix from an identity, which would hold 1 there.
    EXPECT_EQ(engine.overallProjectionMatrix().m[0], 0.0f);
    EXPECT_EQ(engine.activePlotSpecs(), nullptr);
}

} // namespace
