#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // QProcess delivers the child's end through the application's machinery.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
