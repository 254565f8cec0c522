// GoogleTest entry point with a QApplication, so widget and socket tests share one event loop.
#include "common/SimDevice.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    SimDevice::setExitReportHandler([](const QString& report) {
        ADD_FAILURE() << "the simulated device reported at exit:\n" << report.toStdString();
    });
    return RUN_ALL_TESTS();
}
