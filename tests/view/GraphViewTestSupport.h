// A graph view widget in a window of its own, drawing on one path with the
// real shader catalogue, and small crystals to show in it. Each fixture
// leaves the process as it found it: defaults store, pixel-format provider,
// drawing-path flag, sink resolver and modifier keys.
#pragma once

#include <epoxy/gl.h>

#include "display/TQPlotSpecs.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/TQModifierKeys.h"
#include "foundation/TQReflectivity.h"
#include "model/TQAtom.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQLog.h"
#include "platform/TQNotificationCenter.h"
#include "platform/TQUserDefaults.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsProtoShader.h"
#include "render/engine/TQOffscreenGraphicsContext.h"
#include "render/engine/TQPixelFormatAttributes.h"
#include "render/engine/TQPixelFormatChoice.h"
#include "render/engine/TQShaderCatalogue.h"
#include "structure/TQCrystal.h"
#include "structure/TQModelType.h"
#include "structure/TQStructureArrays.h"
#include "view/TQGraphView.h"

#include <QOpenGLContext>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace graph_view_test {

using Rgba = std::array<int, 4>;

inline std::string graphViewPathName(int profile)
{
    return profile == kTQProfile320Core ? "Path32" : "Path41";
}

// The master context and engine of one drawing path, as start-up makes them.
class GraphViewGLEnvironment
{
public:
    // Each step needs the one before it. The isolated store comes first, so the context and engine
    // below already read from it. The drawing-path flag is saved in the initialiser list, before
    // anything in the body could change it.
    explicit GraphViewGLEnvironment(int profile)
        : m_previousUse320(TQDrawingPath::use320Profile())
    {
        TQUserDefaults::useIsolatedStore(m_folder.filePath(QStringLiteral("defaults.ini")));
        m_previousProvider = TQPixelFormatChoice::setPixelFormatProvider([](const TQPixelFormatAttributes &attributes) {
            TQPixelFormat format;
            format.surfaceFormat = attributes.surfaceFormat();
            format.profile = attributes.profile;
            return std::optional<TQPixelFormat>(format);
        });
        // Qt's global share context is null unless Qt::AA_ShareOpenGLContexts was set before the
        // application object was made.
        m_context = TQOffscreenGraphicsContext::create(TQPixelFormatAttributes::listB().surfaceFormat(),
                                                       QOpenGLContext::globalShareContext());
        // Without a context no engine is made, the compile step is skipped as well, and isReady()
        // stays false.
        if (m_context)
            m_engine = TQGraphicsEngine::createMasterWithGLProfile_context_textureRAM(profile, m_context, 0);
        if (m_engine)
            m_engine->compileShaderPrograms();
    }
    // Undoes the constructor with GL work first: the stages can only be deleted while the context
    // still exists and is current. The engine and then the context go before the provider and the
    // flag are put back.
    ~GraphViewGLEnvironment()
    {
        TQModifierKeys::setOverride(std::nullopt);
        // If the context cannot be made current, the GL objects are left alone, but the catalogue
        // is still emptied below. The catalogue outlives this object, so entries left in it would
        // reach the next fixture with programs of a context that has gone.
        if (m_context && m_context->makeCurrent()) {
            for (const auto &[name, entry] : TQShaderCatalogue::shaderPrograms())
                entry->deleteStages();
        }
        TQShaderCatalogue::shaderPrograms().clear();
        m_engine.reset();
        m_context.reset();
        TQPixelFormatChoice::setPixelFormatProvider(m_previousProvider);
        TQDrawingPath::setUse320Profile(m_previousUse320);
        // A file name not used before, so what a test wrote to defaults.ini is no longer read. The
        // folder itself goes afterwards, when m_folder is destroyed.
        TQUserDefaults::useIsolatedStore(m_folder.filePath(QStringLiteral("after.ini")));
    }
    GraphViewGLEnvironment(const GraphViewGLEnvironment &) = delete;
    GraphViewGLEnvironment &operator=(const GraphViewGLEnvironment &) = delete;

    // Tells only that the context and the engine were made; how compiling the shaders went is not
    // part of it.
    bool isReady() const { return m_engine != nullptr; }

private:
    // Declared first and so destroyed last: the destructor body still needs the folder's path for
    // the store.
    QTemporaryDir m_folder;
    bool m_previousUse320;
    TQPixelFormatChoice::PixelFormatProvider m_previousProvider;
    std::shared_ptr<TQOffscreenGraphicsContext> m_context;
    std::shared_ptr<TQGraphicsEngine> m_engine;
};

// Fails the test when a GL error or any other internal failure is logged
// while it lives.
class GraphViewLogWatch
{
public:
    // The sink captures this object, so the watch must stay at one address, which is why it cannot
    // be copied, and must take the sink out before it dies.
    GraphViewLogWatch()
    {
        m_previous = TQLog::setProcessLogSink([this](const QString &line) { m_lines.append(line); });
    }
    // The earlier sink goes back before the check, so nothing logged from here on can reach the
    // dying list. Watches that are nested have to end in reverse order, as each one restores the
    // sink it found.
    ~GraphViewLogWatch()
    {
        TQLog::setProcessLogSink(m_previous);
        EXPECT_TRUE(m_lines.isEmpty()) << m_lines.join(QLatin1Char('\n')).toStdString();
    }
    GraphViewLogWatch(const GraphViewLogWatch &) = delete;
    GraphViewLogWatch &operator=(const GraphViewLogWatch &) = delete;

    // Hands over the lines so far and leaves the list empty. A test that expects a message takes
    // it and checks it, and the destructor then fails only on what came later.
    QStringList take() { return std::exchange(m_lines, {}); }

private:
    TQLog::Sink m_previous;
    QStringList m_lines;
};

// Every notice of one name the view posts, in order.
class GraphViewNotices
{
public:
    // The view's address selects whose notices are heard. The callback writes into m_userInfos, so
    // that vector is declared before m_observation: it exists before the observation is made and
    // is destroyed after it.
    GraphViewNotices(const QString &name, const TQGraphView *view)
        : m_observation(TQNotificationCenter::defaultCenter(),
                        TQNotificationCenter::defaultCenter().addObserver(
                            name, static_cast<const void *>(view),
                            [this](const TQNotification &notice) { m_userInfos.push_back(notice.userInfo); }))
    {
    }
    const std::vector<QVariantMap> &userInfos() const { return m_userInfos; }
    void clear() { m_userInfos.clear(); }

private:
    std::vector<QVariantMap> m_userInfos;
    TQNotificationObservation m_observation;
};

// Far apart in red, 26 against 230 once scaled to 255, so even the widest tolerance the tests use
// with these two colours, 24, cannot take one for the other.
inline constexpr ColorRec kGraphViewBackground{0.1, 0.1, 0.3, 1.0};
inline constexpr ColorRec kGraphViewAtomColour{0.9, 0.2, 0.1, 1.0};
inline constexpr int kGraphViewFlatSphereStyle = 6;

// Scene settings lit flat, so an atom shows exactly its own colour.
inline std::shared_ptr<TQPlotSpecs> flatPlotSpecs(double scale)
{
    // Whatever would vary the background or shade an atom is switched off. With ambient light at
    // 1.0, and the crystal's reflectivity of ambient 1.0 and no diffuse or specular part, the
    // colour is left as it was set.
    auto plotSpecs = TQPlotSpecs::create();
    plotSpecs->setBackGradient(nullptr);
    plotSpecs->setUseBackGradient(false);
    plotSpecs->setBackPictureData(std::nullopt);
    plotSpecs->setShowGrid(false);
    plotSpecs->setBackColorRec(kGraphViewBackground);
    plotSpecs->setUseStereo(false);
    plotSpecs->setUseDepthFading(false);
    plotSpecs->setUsePerspective(false);
    plotSpecs->setUseAmbientLighting(true);
    plotSpecs->setAmbientIntensity(1.0);
    // Lights are numbered from 1 up to and including kLightCount.
    for (int light = 1; light <= TQPlotSpecs::kLightCount; ++light)
        plotSpecs->setUseSpotlight(light, false);
    plotSpecs->setScale(scale);
    return plotSpecs;
}

// A 10 A cubic crystal, unturned, centred on its cell's middle, with atoms at
// the given fractional positions.
inline std::shared_ptr<TQCrystal> cubicCrystalWithAtoms(const std::shared_ptr<TQPlotSpecs> &plotSpecs,
                                                        const std::vector<VectorRec> &fractions, double radius = 1.0)
{
    auto crystal = TQCrystal::create();
    crystal->setVisible(true);
    crystal->setPlotSpecs(plotSpecs);
    crystal->setRangeLimitsToOneUnitCell();
    // One matrix serves for the crystal's orientation, its plot centre and the atoms' orthogonal
    // coordinates. Were they to differ, an atom at (0.5, 0.5, 0.5) would no longer fall in the
    // middle of the view, where the tests look for it.
    const MatrixRec orientation = defaultViewMatrix(crystal->directMetricTensor());
    crystal->setOriMat(orientation);
    crystal->setPlotCentre(matrixTimesVector(orientation, VectorRec(0.5, 0.5, 0.5)));
    // Holds only until a test calls redimensionPlot(), which works the size out from the atoms.
    crystal->setMaxDim(20.0);
    crystal->setAtomZMin(-10.0);
    crystal->cellFrame()->setShow(false);
    crystal->setAtomReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(1.0, 0.0, 0.0, 1));
    TQObjectArray<TQAtom> atoms;
    for (const VectorRec &fraction : fractions) {
        auto atom = TQAtom::create();
        atom->setFracCoordinates(fraction);
        // Both sets of coordinates are filled in here and must agree. On the 10 A cell a step of
        // 0.1 in a fraction is 1 A, the figure the pixel positions in the tests are worked out
        // from.
        atom->setOrthoCoordinates(matrixTimesVector(orientation, fraction));
        atom->setRadius(radius);
        atom->setColor(kGraphViewAtomColour);
        atom->setVisible(true);
        atom->setSphereStyle(kGraphViewFlatSphereStyle);
        atoms.push_back(atom);
    }
    crystal->setModelType(kSpaceFillingModel);
    crystal->setAtoms(makeObjectArray<TQAtom>(std::move(atoms)));
    return crystal;
}

// A top-level window whose only content is a graph view of the given size in
// points.
template <typename View = TQGraphView>
class GraphViewWindow
{
public:
    GraphViewWindow(int width, int height)
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The window is the view's Qt parent and deletes it, so the view pointer must never be
        // deleted on its own.
        view = new View(m_window.get());
        view->setFixedSize(width, height);
        layout->addWidget(view);
    }
    ~GraphViewWindow() { m_window.reset(); }

    // Waiting runs the event loop until the window is exposed. False means the wait timed out, and
    // tests should stop there, since a view that is not exposed may not draw.
    bool show()
    {
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get());
    }
    QWidget *window() const { return m_window.get(); }
    // The window and its view go now.
    void destroy()
    {
        // Deleting the window deletes the view with it, so the pointer is cleared as well. From
        // then on view and window() are null, and drawAndRead() must not be called.
        m_window.reset();
        view = nullptr;
    }
    // Draws a frame now and reads the widget's framebuffer back (device
    // pixels, y down).
    QImage drawAndRead() { return view->grabFramebuffer(); }

    View *view = nullptr;

private:
    std::unique_ptr<QWidget> m_window;
};

// Rounds down, so a fractional position picks the pixel that contains it: 53.9 reads pixel 53. The
// position has to lie inside the picture, as QImage gives an invalid colour outside it.
inline Rgba pixelAt(const QImage &image, double x, double y)
{
    const QColor colour = image.pixelColor(int(std::floor(x)), int(std::floor(y)));
    return {colour.red(), colour.green(), colour.blue(), colour.alpha()};
}

inline bool isNearColour(const Rgba &actual, ColorRec expected, int tolerance)
{
    const double channels[3] = {expected.red, expected.green, expected.blue};
    for (int c = 0; c < 3; ++c) {
        if (std::abs(actual[std::size_t(c)] - int(std::lround(channels[c] * 255.0))) > tolerance)
            return false;
    }
    return true;
}

// Whether any pixel along the picture's edges differs from the background:
// something drawn runs over the view's edge.
inline bool pictureTouchesItsEdges(const QImage &picture, ColorRec background, int tolerance)
{
    // Only the outermost rows and columns are looked at, so an atom lying wholly outside the view
    // goes unnoticed. A null picture has no edge pixels and gives false.
    const auto differs = [&](int x, int y) { return !isNearColour(pixelAt(picture, x, y), background, tolerance); };
    for (int x = 0; x < picture.width(); ++x) {
        if (differs(x, 0) || differs(x, picture.height() - 1))
            return true;
    }
    for (int y = 0; y < picture.height(); ++y) {
        if (differs(0, y) || differs(picture.width() - 1, y))
            return true;
    }
    return false;
}

inline void expectMatricesNear(const MatrixRec &actual, const MatrixRec &expected, double tolerance)
{
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(actual.row[r].x, expected.row[r].x, tolerance) << "row " << r;
        EXPECT_NEAR(actual.row[r].y, expected.row[r].y, tolerance) << "row " << r;
        EXPECT_NEAR(actual.row[r].z, expected.row[r].z, tolerance) << "row " << r;
    }
}

} // namespace graph_view_test
