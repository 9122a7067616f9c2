// The numeric settings of the views: every range holds its key's factory
// value, and a settings file of numbers no reader can use (huge, most
// negative, not a number) starts the program as its factory values do: the
// sidebar at its width, the grid's thumbnails at a height it can show and an opened
// structure drawn, on both drawing paths.
#include "MainWindowTestSupport.h"

#include "app/TQSettingRanges.h"

namespace main_window_test {

namespace {

constexpr int kSettingRangesTimeoutMs = 15000;

} // namespace

TEST(TQSettingRangesTest, EveryRangedKeyIsAFactorySettingWhoseValueLiesInItsRange)
{
    const QVariantMap factory = TQAppController::mergedFactoryDefaults();
    const QHash<QString, TQUserDefaults::NumberRange> ranges = TQSettingRanges::numberRanges();
    for (auto entry = ranges.cbegin(); entry != ranges.cend(); ++entry) {
        SCOPED_TRACE(entry.key().toStdString());
        ASSERT_TRUE(factory.contains(entry.key())) << "no factory value";
        EXPECT_TRUE(TQUserDefaults::valueLiesInRange(factory.value(entry.key()), entry.value()));
    }
}

TEST_P(MainWindowPathTest, SettingNumbersNoReaderCanUseStartTheProgramAsItsFactoryValuesDo)
{
    const QHash<QString, TQUserDefaults::NumberRange> ranges = TQSettingRanges::numberRanges();
    for (const QVariant &unusable : {QVariant(1e23), QVariant(-1e308), QVariant(QStringLiteral("nan"))}) {
        SCOPED_TRACE(unusable.toString().toStdString());
        for (auto entry = ranges.cbegin(); entry != ranges.cend(); ++entry)
            storeBeforeStart(entry.key(), unusable);
        storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
        chooseDrawingPath(GetParam());
        ProgramRun run(settingsFile());
        ASSERT_TRUE(run.start());
        const std::shared_ptr<TQWindowController> window = run.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
        ASSERT_TRUE(QTest::qWaitFor([&window] { return firstListedStructure(*window) != nullptr; },
                                    kSettingRangesTimeoutMs));
        EXPECT_TRUE(window->isSidebarVisible());
        EXPECT_NEAR(window->sidebarViewController()->width(), 241, 2);
        // The grid keeps a finite height in its own bounds.
        const double thumbnailHeight = window->browserController()->collectionViewController()->itemHeight();
        EXPECT_TRUE(thumbnailHeight >= 90.0 && thumbnailHeight <= 400.0) << thumbnailHeight;

        const TQLibraryObjectRef object = firstListedStructure(*window);
        window->showViewerForLibraryObject(object);
        ASSERT_TRUE(QTest::qWaitFor([&window] { return window->graphView() && window->graphView()->hasDrawnFrame(); },
                                    kSettingRangesTimeoutMs));
        TQMainGraphView *view = window->graphView();
        const std::shared_ptr<TQStructure> primary = window->viewerController()->curStructure();
        ASSERT_TRUE(primary);
        EXPECT_TRUE(std::isfinite(view->scale()) && view->scale() > 0.0);
        EXPECT_TRUE(differsFromBackground(view->grabFramebuffer(), framebufferPointOfCentralAtom(*view, *primary)))
            << "nothing drawn at the structure's centre";
        run.quit();
        run.stop();
    }
}

} // namespace main_window_test
