// Entry point of every test executable: one application object on the main
// thread, so code that hops to the GUI thread, makes GL contexts or builds
// widgets can run inside the tests. The tests of the layers below the widgets
// get a QGuiApplication and link no Qt Widgets, so a widget used below that
// layer fails to link; the widgets' tests get a QApplication.
#include <gtest/gtest.h>

#ifdef TQ_TEST_MAIN_WIDGETS
#include <QApplication>
using TQTestApplication = QApplication;
#else
#include <QGuiApplication>
using TQTestApplication = QGuiApplication;
#endif
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

std::string &testTemporaryRoot()
{
    static std::string root;
    return root;
}

void removeTestTemporaryRoot()
{
    std::error_code ignored;
    std::filesystem::remove_all(testTemporaryRoot(), ignored);
}

// Every temporary folder a test makes lives under one folder of this process.
// Settings stores flush when they are replaced or at exit, after the folder
// that held them is gone, and so would make it anew; death-test children end
// without cleaning up. The whole root goes at exit, after the static stores
// (made later than this handler is registered) have flushed.
void useTestTemporaryRoot()
{
    QTemporaryDir root(QDir::temp().filePath(QStringLiteral("tq-tests-XXXXXX")));
    if (!root.isValid())
        return;
    root.setAutoRemove(false);
    testTemporaryRoot() = root.path().toStdString();
    setenv("TMPDIR", testTemporaryRoot().c_str(), 1);
    std::atexit(removeTestTemporaryRoot);
}

} // namespace

int main(int argc, char **argv)
{
    // Listing the tests (CTest's discovery) needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--gtest_list_tests") {
            ::testing::InitGoogleTest(&argc, argv);
            return RUN_ALL_TESTS();
        }
    }
    useTestTemporaryRoot();
    // As the program does: every GL widget shares objects with the master context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TQTestApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pavrolinsketh"));
    QCoreApplication::setOrganizationName(QStringLiteral("PavrolinskethTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
