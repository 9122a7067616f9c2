// The frame's stages run over the scene managers in list order; the managers
// here record what reached them.
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQSceneManagerList.h"
#include "structure/TQMolecule.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>

namespace {

// Each recorded call appends one "name:stage" entry to a journal that all managers of a test
// share, so the entry order shows how the list interleaves its managers as well as which stages
// ran. The journal is held by reference and must outlive the managers; the tests declare it first
// for that reason.
class RecordingManager : public TQSceneManager
{
public:
    RecordingManager(QString name, QStringList &journal, bool redraws = false)
        : m_name(std::move(name)), m_journal(journal), m_redraws(redraws)
    {
    }

    void clearDrawLists() override { note(QStringLiteral("clear")); }
    bool hasItemsToRedraw() const override { return m_redraws; }
    // The qualified call goes straight to the base class, so an unset value gives the interface's
    // own answer without recursing into this override. value_or evaluates that argument even when
    // translucent is set.
    bool hasTranslucentContent() const override { return translucent.value_or(TQSceneManager::hasTranslucentContent()); }
    // The flag is inverted: a manager that nobody touched answers true.
    bool drawsOnlyWhatStructuresQueue() const override { return !filledByHand; }
    void processDrawListsWithGraphicsEngine(TQPassContext &engine) override { note(QStringLiteral("process"), &engine); }
    void drawForTransformFeedbackWithGraphicsEngine(TQPassContext &engine) override
    {
        note(QStringLiteral("feedback"), &engine);
    }
    void drawOpaqueWithGraphicsEngine(TQPassContext &engine) override { note(QStringLiteral("opaque"), &engine); }
    void drawTransparentLayer_withGraphicsEngine(int layer, TQPassContext &engine) override
    {
        note(QStringLiteral("layer%1").arg(layer), &engine);
    }
    void releaseStructure(const TQStructure &structure) override
    {
        // Only the address is kept, for an identity check; it does not keep the structure alive.
        released = &structure;
        note(QStringLiteral("release"));
    }
    void teardown() override { note(QStringLiteral("teardown")); }

    const TQStructure *released = nullptr;
    const TQPassContext *engineSeen = nullptr;
    // Unset: the interface's own answer.
    std::optional<bool> translucent;
    bool filledByHand = false;

private:
    void note(const QString &stage, const TQPassContext *engine = nullptr)
    {
        // Stages that pass no engine (clear, release, teardown) leave the last one seen in place.
        if (engine != nullptr)
            engineSeen = engine;
        // The + operators bind before <<, so this appends a single entry such as "atoms:clear".
        m_journal << m_name + QLatin1Char(':') + stage;
    }

    QString m_name;
    QStringList &m_journal;
    bool m_redraws;
};

// Seven calls on the list must give fourteen entries, with both managers served by one stage
// before the next stage starts.
TEST(TQSceneManagerList, EveryStageVisitsTheManagersInListOrder)
{
    QStringList journal;
    auto atoms = std::make_shared<RecordingManager>(QStringLiteral("atoms"), journal);
    auto grid = std::make_shared<RecordingManager>(QStringLiteral("grid"), journal);
    TQSceneManagerList list;
    list.addManager(atoms);
    list.addManager(grid);
    list.addManager(atoms); // listed once only
    list.addManager(nullptr);
    // Four additions leave two entries, as the repeated manager and the null pointer are both
    // dropped. The test stops here on failure because the journal expected below assumes exactly
    // two managers.
    ASSERT_EQ(list.managers().size(), 2u);

    TQGraphicsEngine engine;
    auto structure = std::make_shared<TQMolecule>();
    list.clearDrawLists();
    list.processDrawListsWithGraphicsEngine(engine);
    list.drawForTransformFeedbackWithGraphicsEngine(engine);
    list.drawOpaqueWithGraphicsEngine(engine);
    // The layer is chosen by the caller, so both managers draw layer 0 before either draws layer
    // 1.
    list.drawTransparentLayer_withGraphicsEngine(0, engine);
    list.drawTransparentLayer_withGraphicsEngine(1, engine);
    list.releaseStructure(*structure);
    EXPECT_EQ(journal, (QStringList{"atoms:clear", "grid:clear", "atoms:process", "grid:process", "atoms:feedback",
                                    "grid:feedback", "atoms:opaque", "grid:opaque", "atoms:layer0", "grid:layer0",
                                    "atoms:layer1", "grid:layer1", "atoms:release", "grid:release"}));
    // Addresses are compared, so handing the managers a copy of the engine or the structure would
    // fail.
    EXPECT_EQ(atoms->engineSeen, &engine);
    EXPECT_EQ(grid->released, structure.get());

    // Emptied so that the next expectation covers the teardown entries alone.
    journal.clear();
    list.teardown();
    EXPECT_EQ(journal, (QStringList{"atoms:teardown", "grid:teardown"}));
    // Teardown also drops the managers from the list; the local pointers still keep these two
    // alive.
    EXPECT_TRUE(list.managers().empty());
}

// The answer is an "or" over the managers, false for an empty list. The manager that says yes is
// added second, so asking only the first would fail.
TEST(TQSceneManagerList, AnyManagerWithItemsToRedrawSparesAFullReplot)
{
    QStringList journal;
    TQSceneManagerList list;
    EXPECT_FALSE(list.hasItemsToRedraw());
    list.addManager(std::make_shared<RecordingManager>(QStringLiteral("cell"), journal));
    EXPECT_FALSE(list.hasItemsToRedraw());
    list.addManager(std::make_shared<RecordingManager>(QStringLiteral("bonds"), journal, true));
    EXPECT_TRUE(list.hasItemsToRedraw());
}

// A frame peels unless every manager can say it holds nothing translucent;
// one that cannot tell is peeled.
TEST(TQSceneManagerList, OnlyManagersThatAllAnswerNoSpareThePeel)
{
    QStringList journal;
    TQSceneManagerList list;
    EXPECT_FALSE(list.hasTranslucentContent());
    auto atoms = std::make_shared<RecordingManager>(QStringLiteral("atoms"), journal);
    auto cell = std::make_shared<RecordingManager>(QStringLiteral("cell"), journal);
    atoms->translucent = false;
    cell->translucent = false;
    list.addManager(atoms);
    list.addManager(cell);
    EXPECT_FALSE(list.hasTranslucentContent());
    // The manager is changed after it was added, so the list has to ask again at each call and
    // cannot keep an earlier answer.
    cell->translucent = true;
    EXPECT_TRUE(list.hasTranslucentContent());
    cell->translucent = false;
    // This manager leaves translucent unset, so the interface's own answer decides, and that must
    // count as translucent.
    list.addManager(std::make_shared<RecordingManager>(QStringLiteral("unknown"), journal));
    EXPECT_TRUE(list.hasTranslucentContent());
}

// A frame without structures draws only its background while every manager
// is filled by the structures alone; one filled by hand keeps the full frame.
TEST(TQSceneManagerList, OneManagerFilledByHandKeepsFramesWithoutStructuresWhole)
{
    QStringList journal;
    TQSceneManagerList list;
    // An "all of" over no managers is true.
    EXPECT_TRUE(list.drawOnlyWhatStructuresQueue());
    list.addManager(std::make_shared<RecordingManager>(QStringLiteral("atoms"), journal));
    EXPECT_TRUE(list.drawOnlyWhatStructuresQueue());
    auto quads = std::make_shared<RecordingManager>(QStringLiteral("quads"), journal);
    // One false outweighs the true answer of the atoms manager already listed.
    quads->filledByHand = true;
    list.addManager(quads);
    EXPECT_FALSE(list.drawOnlyWhatStructuresQueue());
}

} // namespace
