#include "common/MainFormFixture.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>

namespace {
class AppTest : public MainFormFixture
{
protected:
    // Starts the program against the simulated device, saving its window to `shot` and then
    // ending; false when it did not end in time.
    bool runModule(QProcess& module, const QString& shot)
    {
        startDevice();
        writeProfile("127.0.0.1");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARVO_SETTINGS", m_dir.filePath("settings.ini"));
        env.insert("TARVO_SCREENSHOT", shot);
        env.insert("TARVO_SCREENSHOT_QUIT", "1");
        env.insert("TARVO_TIMING", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        module.setProcessEnvironment(env);
        module.setWorkingDirectory(m_dir.path());
        module.start(qEnvironmentVariable("TARVO_BUILD_DIR") + "/app/tarvo600",
                     {"/I127.0.0.1", "/Rkestra", "/Wmorelle"});
        return module.waitForFinished(15000);
    }
};

// The program as the platform starts it: settings store from TARVO_SETTINGS, the device's
// port from the profile; it saves a picture of its window after the first answered poll.
TEST_F(AppTest, ProgramReachesTheDeviceAndSavesItsWindow)
{
    const QString shot = m_dir.filePath("window.png");
    QProcess module;
    ASSERT_TRUE(runModule(module, shot)) << module.readAllStandardError().toStdString();
    EXPECT_EQ(module.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(module.readAllStandardOutput());
    EXPECT_FALSE(module.readAllStandardError().contains("cannot save the screenshot"));
    EXPECT_TRUE(out.contains("screenshot saved to " + shot)) << out.toStdString();
    static const QRegularExpression timing(R"(start-up to first answered poll: ([\d.]+) ms)");
    const auto match = timing.match(out);
    ASSERT_TRUE(match.hasMatch()) << out.toStdString();
    std::printf("program start to first answered poll: %s ms\n",
                match.captured(1).toLatin1().constData());
    RecordProperty("program_start_to_first_answer_ms", match.captured(1).toStdString());

    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 481);
    EXPECT_GT(image.height(), 96 + 19);
    // The lamps sit on the picture below the menu bar; after the first flicker all are green.
    const int menuHeight = image.height() - 96 - 19;
    for (const int x : {200, 257, 280})
        EXPECT_EQ(image.pixelColor(x, menuHeight + 49), QColor(0, 255, 0)) << x;
    EXPECT_TRUE(QFile::exists(m_dir.filePath("DeRAVA_PP_BootCounter")));
}

// A picture that cannot be saved is reported, and the program ends with a failure status.
TEST_F(AppTest, ScreenshotThatCannotBeSavedEndsWithAFailure)
{
    const QString shot = m_dir.filePath("no-such-folder/window.png");
    QProcess module;
    ASSERT_TRUE(runModule(module, shot)) << module.readAllStandardError().toStdString();
    EXPECT_NE(module.exitCode(), 0);
    EXPECT_TRUE(module.readAllStandardError().contains("cannot save the screenshot to"));
    EXPECT_FALSE(module.readAllStandardOutput().contains("screenshot saved"));
}
} // namespace
