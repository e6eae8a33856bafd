#include "ui/CQuilletApp.h"

#include <QByteArray>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The tests never need a display; a developer may still pick one to watch them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    CQuilletApp application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
