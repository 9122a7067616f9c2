#pragma once

// A library controller over isolated settings, with the alerts captured and
// the wait for its background loading.
#include "library/TQLibraryController.h"
#include "platform/TQNotificationCenter.h"
#include "platform/TQResources.h"
#include "platform/TQUserDefaults.h"

#include "tests/library/LibraryFixtureDocuments.h"
#include "tests/support/TQAlertCapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

// A document of one crystal with the formula and, when given, keywords.
inline LibraryFixtureDocument libraryFixtureDocumentWithFormula(const QString &formula,
                                                                const std::optional<QStringList> &keywords = {})
{
    LibraryFixtureStructure structure;
    structure.formula = formula;
    structure.keywords = keywords;
    LibraryFixtureDocument document;
    document.structures = {structure};
    return document;
}

// The library's preferences at their factory values.
inline QVariantMap libraryPreferenceDefaults()
{
    return {{"ShowLibraryHighlights", true},
            {"ShowLibraryQuiz", true},
            {"ShowUserKeywords", false},
            {"ShowReferenceKeywords", true},
            {"AddSymmetryKeywords", true}};
}

inline void useIsolatedLibraryDefaults(const QString &iniPath)
{
    TQUserDefaults::useIsolatedStore(iniPath);
    TQUserDefaults::standardUserDefaults().registerDefaults(libraryPreferenceDefaults());
}

// Counts "LibraryFinishedLoading" and where it arrived.
class LibraryLoadingObserver
{
public:
    LibraryLoadingObserver()
        : m_observation(TQNotificationCenter::defaultCenter(),
                        TQNotificationCenter::defaultCenter().addObserver(
                            TQLibraryController::finishedLoadingNotification, nullptr, [this](const TQNotification &) {
                                ++m_count;
                                m_allOnMainThread =
                                    m_allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
                            }))
    {
    }

    // Runs the event loop until the notice came, or a minute has passed.
    bool waitForNotice()
    {
        QDeadlineTimer deadline(60000);
        while (m_count == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return m_count > 0;
    }

    int count() const { return m_count; }
    bool allOnMainThread() const { return m_allOnMainThread; }

private:
    int m_count = 0;
    bool m_allOnMainThread = true;
    TQNotificationObservation m_observation;
};

// A controller built and fully loaded (metadata and smart folders).
inline std::shared_ptr<TQLibraryController> loadedLibraryController()
{
    LibraryLoadingObserver observer;
    std::shared_ptr<TQLibraryController> controller = TQLibraryController::create();
    EXPECT_TRUE(observer.waitForNotice());
    return controller;
}

// The library folder of a fixture resources folder.
inline QString fixtureLibraryPath(const QTemporaryDir &resources)
{
    return resources.path() + QStringLiteral("/Base.lproj/Structures");
}

// Every node below the object, each once; false when a node is reached again
// along its own path (an object that is its own ancestor).
inline bool libraryTreeIsAcyclic(const TQLibraryObjectRef &object, QList<const TQLibraryObject *> &path)
{
    if (path.contains(object.get()))
        return false;
    const TQLibraryObjectArray children = object->children();
    if (!children)
        return true;
    path.push_back(object.get());
    for (const TQLibraryObjectRef &child : *children) {
        if (!libraryTreeIsAcyclic(child, path))
            return false;
    }
    path.pop_back();
    return true;
}

inline QStringList libraryChildTitles(const TQLibraryObjectRef &folder)
{
    QStringList titles;
    if (folder && folder->children()) {
        for (const TQLibraryObjectRef &child : *folder->children())
            titles << child->title();
    }
    return titles;
}

// The settings and resources of one test: isolated defaults in a temporary
// folder, captured alerts, and the resources folder restored afterwards.
class LibraryControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        m_defaultsPath = m_settings.filePath(QStringLiteral("defaults.ini"));
        useIsolatedLibraryDefaults(m_defaultsPath);
    }
    void TearDown() override { TQResources::setResourcesPath(QString()); }

    // Makes the temporary resources folder the program's, with an empty
    // library folder and the program's document types.
    QString useFixtureResources()
    {
        TQResources::setResourcesPath(QString());
        const QString documentTypes = TQResources::pathForResource(QStringLiteral("DocumentTypes.json"));
        QFile::copy(documentTypes, m_resources.filePath(QStringLiteral("DocumentTypes.json")));
        QDir().mkpath(fixtureLibraryPath(m_resources));
        TQResources::setResourcesPath(m_resources.path());
        return fixtureLibraryPath(m_resources);
    }

    QTemporaryDir m_settings;
    QTemporaryDir m_resources;
    QString m_defaultsPath;
    TQAlertCapture m_alerts;
};
