// Helpers shared by the renderer's tests: an isolated settings store, a log
// capture, a shader folder of the test's own and a stand-in graph view.
#pragma once

#include <epoxy/gl.h>

#include "render/engine/TQGraphViewInterface.h"
#include "render/engine/TQGraphicsProtoShader.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQOffscreenGraphicsContext.h"

#include <QOpenGLContext>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

// Whether a list of GL names holds the name.
inline bool contains(const std::vector<GLuint> &names, GLuint name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Settings in a folder of their own for the test's lifetime.
class ScopedUserDefaults
{
public:
    ScopedUserDefaults();
    ~ScopedUserDefaults();

private:
    QTemporaryDir m_folder;
};

// A resources folder whose Shaders/ holds the real constants files and only
// the stage files the test writes.
class ScopedShaderFolder
{
public:
    ScopedShaderFolder();
    ~ScopedShaderFolder();

    void writeStage(const QString &fileName, const QByteArray &source);
    // Copies a stage file of the program's own resources (e.g. "atomTFShader.vert").
    void copyRealStage(const QString &fileName);
    QString stagePath(const QString &fileName) const;
    void removeConstantsFiles();

private:
    QTemporaryDir m_folder;
    QString m_realShaders;
};

// A graph view as far as its engine is concerned: a context sharing the
// objects of the given context (the master's).
class TestGraphView final : public TQGraphViewInterface
{
public:
    explicit TestGraphView(const std::shared_ptr<TQGraphicsContext> &shareWith);
    std::shared_ptr<TQGraphicsContext> graphicsContext() const override { return m_context; }
    // A view that never draws a frame: no scene, no engine kept, no window.
    double scale() const override { return 0.0; }
    std::shared_ptr<TQGraphicsEngine> graphicsEngine() const override { return nullptr; }
    double backingScaleFactor() const override { return 1.0; }
    unsigned windowFramebuffer() const override { return 0; }
    void swapBuffers() override {}
    ColorRec hiliteColor() const override { return ColorRec(1.0, 1.0, 1.0, 1.0); }

private:
    std::shared_ptr<TQOffscreenGraphicsContext> m_context;
};

// A master context and engine made directly for one profile (no start-up
// rules), with the catalogue left empty. Discards the master graphics after.
class ScopedMasterEngine
{
public:
    explicit ScopedMasterEngine(int profile);
    ~ScopedMasterEngine();

    std::shared_ptr<TQGraphicsEngine> engine() const { return m_engine; }
    std::shared_ptr<TQOffscreenGraphicsContext> context() const { return m_context; }

private:
    std::shared_ptr<TQOffscreenGraphicsContext> m_context;
    std::shared_ptr<TQGraphicsEngine> m_engine;
};

// A core context made current on an offscreen surface: the software renderer
// counts as granting every list (tests choose the profile through this).
std::optional<TQPixelFormat> grantIgnoringAcceleration(const TQPixelFormatAttributes &attributes);

// Vertex and fragment stages that link (a single coloured point).
QByteArray minimalVertexStage();
QByteArray minimalFragmentStage();
// An "atomTFShader" vertex stage that captures a location of zero: the
// transform-feedback self-test must fail with it.
QByteArray zeroLocationTransformFeedbackStage();
