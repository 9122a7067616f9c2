// The viewer's surroundings for tests: a window holding the viewer's pane,
// fakes of the main window, the browser, the legend and the scale bar, and
// library objects for the bundled documents.
#pragma once

#include "GraphViewTestSupport.h"

#include "library/TQLibraryObject.h"
#include "platform/TQResources.h"
#include "view/TQViewerBrowser.h"
#include "view/TQViewerController.h"
#include "view/TQViewerFloatingView.h"
#include "view/TQViewerHost.h"

#include <QDir>
#include <QDirIterator>
#include <QThreadPool>
#include <QWidget>

namespace viewer_test {

// The bundled document whose file name (without extension) is given.
inline TQLibraryObjectRef bundledDocument(const QString &name)
{
    // The name goes in as a wildcard pattern and subfolders are searched too. The first match is
    // taken, in the iterator's own unsorted order, so the name should occur once in the folder;
    // without a match the result is null.
    QDirIterator files(TQResources::pathForResource(QStringLiteral("Base.lproj")), {name + QStringLiteral(".tqdx")},
                       QDir::Files, QDirIterator::Subdirectories);
    if (!files.hasNext())
        return nullptr;
    TQLibraryObjectRef object = TQLibraryObject::createWithFileURL(QUrl::fromLocalFile(files.next()));
    return object;
}

// Stands in for the main window. Most commands are noted in calls, in the order they arrive, so a
// test can compare the list; colour and notes are kept as values, the last one winning. The rest
// answer with fixed values or with secondsPerFile, which a test may change.
class FakeViewerHost : public TQViewerHost
{
public:
    void resetViewerTitle() override { calls << QStringLiteral("resetViewerTitle"); }
    void setInspectorBackgroundColor(const QColor &color) override { inspectorBackground = color; }
    void setNotesString(const TQAttributedString &notes) override { this->notes = notes; }
    void setInfoString(const TQAttributedString &) override { calls << QStringLiteral("setInfoString"); }
    void resizeInfoPane() override {}
    void slideInLibraryObject_fromDirection(const TQLibraryObjectRef &object, QPointF direction) override
    {
        // An object titled Halite coming from direction (1, 0) is noted as "slide Halite 1"; the
        // vertical part is not recorded.
        calls << QStringLiteral("slide %1 %2").arg(object->title()).arg(direction.x());
        // The object is loaded at once, without a slide, so its structure can be examined as soon
        // as the call returns. Without a viewer only the call is noted.
        if (viewer)
            viewer->loadLibraryObject(object);
    }
    void hideViewer(QObject *) override { calls << QStringLiteral("hideViewer"); }
    void exitPresentationMode(QObject *) override { calls << QStringLiteral("exitPresentationMode"); }
    double animationTimePerFile() const override { return secondsPerFile; }
    bool isAnimationTimePopoverVisible() const override { return false; }
    void search(QObject *) override { calls << QStringLiteral("search"); }

    TQViewerController *viewer = nullptr;
    QStringList calls;
    QColor inspectorBackground;
    TQAttributedString notes;
    double secondsPerFile = 6.0;
};

// A browser listing the given objects; its structure objects are the leaves
// that are structures, in order.
class FakeViewerBrowser : public TQViewerBrowser
{
public:
    TQLibraryObjectList libraryObjects() const override { return objects; }
    TQLibraryObjectRef firstStructureObject() const override
    {
        // The list is made anew on each call, so a change to objects counts from the next question
        // on.
        const TQLibraryObjectList list = structureObjects();
        return list.empty() ? nullptr : list.front();
    }
    TQLibraryObjectRef lastStructureObject() const override
    {
        const TQLibraryObjectList list = structureObjects();
        return list.empty() ? nullptr : list.back();
    }
    // Returned as the test set it, without a check that it is among objects; null until set.
    TQLibraryObjectRef firstSelectedStructureObject() const override { return selected; }
    TQLibraryObjectRef structureObjectBefore(const TQLibraryObjectRef &object) const override
    {
        const TQLibraryObjectList list = structureObjects();
        const auto at = std::find(list.begin(), list.end(), object);
        // Null for the first structure and for an object that is not listed, so stepping does not
        // wrap round. With structures A, B and C, the one before B is A and the one before A is
        // null.
        return at == list.end() || at == list.begin() ? nullptr : *(at - 1);
    }
    TQLibraryObjectRef structureObjectAfter(const TQLibraryObjectRef &object) const override
    {
        const TQLibraryObjectList list = structureObjects();
        const auto at = std::find(list.begin(), list.end(), object);
        // The test against end() has to come first, as at + 1 must not be formed from the end
        // iterator.
        return at == list.end() || at + 1 == list.end() ? nullptr : *(at + 1);
    }
    bool hasSearchField() const override { return false; }
    void focusSearchField() override {}

    TQLibraryObjectList structureObjects() const
    {
        TQLibraryObjectList list;
        for (const TQLibraryObjectRef &object : objects) {
            // Folders are passed over and not opened: a structure inside one is found only if it
            // is listed in objects itself.
            if (object->isLeaf() && object->isStructure())
                list.push_back(object);
        }
        return list;
    }

    TQLibraryObjectList objects;
    TQLibraryObjectRef selected;
};

// A floating view that is a plain child widget of the pane.
class FakeFloatingView : public TQViewerLegend
{
public:
    // The parent widget owns m_widget and deletes it, which is why this class has no destructor
    // for it. The fake must not be used once the pane is gone.
    explicit FakeFloatingView(QWidget *parent)
        : m_widget(new QWidget(parent))
    {
        m_widget->setGeometry(10, 10, 60, 30);
        m_widget->hide();
    }
    // isHidden() tells only whether this widget itself was hidden. QWidget::isVisible() would also
    // be false while the window or the pane is not showing, and would then report a shown legend
    // as hidden.
    bool isVisible() const override { return !m_widget->isHidden(); }
    void show() override { m_widget->show(); }
    void hide() override { m_widget->hide(); }
    void toggleVisibility() override { m_widget->setVisible(m_widget->isHidden()); }
    void reposition() override {}
    void redraw() override {}
    QWidget *widget() const override { return m_widget; }
    void setDockChoice(int dock) override { dockChoice = dock; }
    void setFillBackground(bool fill) override { fillBackground = fill; }
    void setShowFrame(bool show) override { showFrame = show; }
    // Keeps just the structure and the number of rows for a test to check. The shared pointer
    // keeps that structure alive until the next rebuild or the end of the fake.
    void rebuildForStructure_withAtomRows_inGroups_graphicsEngine(const std::shared_ptr<TQStructure> &structure,
                                                                  const std::vector<TQViewerAtomRowPlan> &rows, bool,
                                                                  const std::shared_ptr<TQPreviewImageSource> &) override
    {
        rebuiltFor = structure;
        rowCount = rows.size();
    }

    int dockChoice = 0;
    bool fillBackground = false;
    bool showFrame = false;
    std::shared_ptr<TQStructure> rebuiltFor;
    std::size_t rowCount = 0;

private:
    QWidget *m_widget;
};

// The viewer's pane alone in a window of the given size, with a fake main
// window and browser.
class ViewerWindow
{
public:
    ViewerWindow(int width, int height)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(width, height);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        viewer = std::make_unique<TQViewerController>();
        // Adding the pane to the layout makes m_window its parent, which the destructor's order
        // has to respect.
        layout->addWidget(viewer->view());
        // Set before the viewer learns of its host, so that a slide request from then on finds the
        // viewer to load into. The viewer is given the addresses of host and browser, which are
        // members, so this object has to stay where it was built.
        host.viewer = viewer.get();
        viewer->setWindowController(&host);
        viewer->setBrowserController(&browser);
    }
    ~ViewerWindow()
    {
        // The file strip's previews are made in the background: none is left
        // running into the next test.
        QThreadPool::globalInstance()->waitForDone();
        // Delivers what the finished background jobs may have queued for this thread while the
        // viewer still exists.
        QCoreApplication::processEvents();
        // The viewer goes before the window: deleting m_window first would delete the pane, its
        // child, while the controller still held it.
        viewer.reset();
        m_window.reset();
    }
    // False if the window is not exposed within QTest's default waiting time, so callers should
    // check the result before relying on drawing.
    bool show()
    {
        m_window->show();
        return QTest::qWaitForWindowExposed(m_window.get());
    }
    QWidget *window() const { return m_window.get(); }
    TQMainGraphView *graphView() const { return viewer->graphView(); }

    FakeViewerHost host;
    FakeViewerBrowser browser;
    std::unique_ptr<TQViewerController> viewer;

private:
    std::unique_ptr<QWidget> m_window;
};

} // namespace viewer_test
