// Entry point of every test executable: one QApplication on the main thread,
// so code that hops to the GUI thread, makes GL contexts or builds widgets can
// run inside the tests.
#include <gtest/gtest.h>

#include <QApplication>

#include <string_view>

int main(int argc, char **argv)
{
    // Listing the tests (CTest's discovery) needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--gtest_list_tests") {
            ::testing::InitGoogleTest(&argc, argv);
            return RUN_ALL_TESTS();
        }
    }
    // As the program does: every GL widget shares objects with the master context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pavrolinsketh"));
    QCoreApplication::setOrganizationName(QStringLiteral("PavrolinskethTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
