// Test main for Qt code: GoogleTest inside an offscreen QApplication.
#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char **argv)
{
    // ctest lists the tests by running this binary, possibly without a display: never need one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // QApplication adopts the environment's locale; numbers in files are always read with a dot.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
