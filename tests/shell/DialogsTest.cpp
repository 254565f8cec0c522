/*
 * Tests the restart-countdown dialog TFM_Waiting and the about box TAboutForm. TFM_Waiting is
 * built with a callback that says whether the device answers. The tests call tick() by hand
 * instead of waiting on timers, then read La_Time, finished(), restartPending() and stallCount().
 * Each test sets countdown and ownRestartRequest before the first tick, so the run starts from
 * known values. The about test checks label text and fit, and the hidden build line revealed by a
 * key chord.
 */
#include "device/ModuleConstants.h"
#include "shell/TAboutForm.h"
#include "shell/TFM_Waiting.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
TEST(TFM_Waiting, LayoutAndDefaults)
{
    TFM_Waiting waiting([] { return true; });
    EXPECT_EQ(waiting.windowTitle(), "Please wait");
    EXPECT_EQ(waiting.size(), QSize(249, 70));
    // Defaults are a 25-tick countdown and a restart delay of 2 ticks.
    EXPECT_EQ(waiting.countdown, 25);
    EXPECT_EQ(waiting.restartDelay, 2);
    EXPECT_TRUE(waiting.ownRestartRequest);
    EXPECT_EQ(waiting.Label2->text(), "Settings saved.");
    EXPECT_EQ(waiting.Label3->text(), "The device is restarting.");
    EXPECT_EQ(waiting.Label1->text(), "Please waiting for");
    EXPECT_EQ(waiting.La_Time->text(), "");
    EXPECT_EQ(waiting.seconds->text(), "seconds");
}

// A long caption (the System page's "System is rebooting, please waiting.....!") or message
// line widens the window so that neither is cut; short ones keep the design size.
TEST(TFM_Waiting, LongCaptionAndLinesAreShownWhole)
{
    const QString caption = QStringLiteral("System is rebooting, please waiting.....!");
    const QString line = QStringLiteral("The system IP will be 192.168.100.200 and more words");
    TFM_Waiting waiting([] { return true; });
    waiting.ownRestartRequest = false;
    waiting.setWindowTitle(caption);
    waiting.Label3->setText(line);
    waiting.show();
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    // The window must be wider than the bold title-bar text plus a 40-pixel margin, while the
    // height stays at the design value of 70.
    EXPECT_GT(waiting.width(), QFontMetrics(bold).horizontalAdvance(caption) + 40);
    EXPECT_EQ(waiting.height(), 70);
    for (QLabel* label : {waiting.Label2, waiting.Label3}) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        EXPECT_LE(label->geometry().right(), waiting.width());
    }
    // Zeroing the countdown lets close() succeed; RefusesToCloseEarly shows the dialog refuses to
    // close while the count runs.
    waiting.countdown = 0;
    waiting.close();
}

TEST(TFM_Waiting, CountsDownWhileTheDeviceAnswers)
{
    TFM_Waiting waiting([] { return true; });
    waiting.countdown = 5;
    waiting.ownRestartRequest = false;
    QStringList shown;
    // Starting at 5 with the device answering, ticks show 4, 3, 2, 1, 0. finished() turns true
    // only after the fifth tick.
    for (int tick = 1; tick <= 5; ++tick) {
        EXPECT_FALSE(waiting.finished()) << "before tick " << tick;
        waiting.tick();
        shown << waiting.La_Time->text();
    }
    EXPECT_EQ(shown, QStringList({"4", "3", "2", "1", "0"}));
    EXPECT_TRUE(waiting.finished());
    EXPECT_FALSE(waiting.restartPending());
}

TEST(TFM_Waiting, HoldsAtOneWhileTheDeviceIsSilentThenGivesUp)
{
    bool answers = true;
    TFM_Waiting waiting([&answers] { return answers; });
    waiting.countdown = 3;
    waiting.ownRestartRequest = false;
    // Trace: 3 goes to 2 while answering and to 1 once silent. Each further silent tick keeps 1 on
    // show and adds a stall. The sixth stall gives up and finishes.
    waiting.tick(); // 2
    answers = false;
    waiting.tick(); // 1
    EXPECT_EQ(waiting.La_Time->text(), "1");
    for (int stall = 1; stall <= 5; ++stall) {
        waiting.tick();
        EXPECT_EQ(waiting.La_Time->text(), "1");
        EXPECT_EQ(waiting.stallCount(), stall);
        EXPECT_FALSE(waiting.finished()) << "stall " << stall;
    }
    waiting.tick();
    EXPECT_EQ(waiting.stallCount(), 6);
    EXPECT_TRUE(waiting.finished());
}

TEST(TFM_Waiting, DeviceBackAtOneFinishesTheCountdown)
{
    bool answers = false;
    TFM_Waiting waiting([&answers] { return answers; });
    waiting.countdown = 2;
    waiting.ownRestartRequest = false;
    // Here 1 is reached while silent, followed by two stalls. The first answered tick then steps
    // to 0 and finishes, without waiting for the stall limit.
    waiting.tick(); // 1
    waiting.tick(); // stall 1
    waiting.tick(); // stall 2
    answers = true;
    waiting.tick(); // 0 and the LAN lamp is green
    EXPECT_EQ(waiting.La_Time->text(), "0");
    EXPECT_TRUE(waiting.finished());
}

TEST(TFM_Waiting, RefusesToCloseEarly)
{
    bool answers = false;
    TFM_Waiting waiting([&answers] { return answers; });
    waiting.ownRestartRequest = false;
    waiting.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&waiting));
    // Both reject() and close() are ignored while the countdown is unfinished.
    waiting.reject();
    EXPECT_TRUE(waiting.isVisible());
    EXPECT_FALSE(waiting.close());
    EXPECT_TRUE(waiting.isVisible());
    EXPECT_FALSE(waiting.finished());

    // After three stalls a close request is granted (the countdown is forced to 0).
    waiting.countdown = 1;
    // The countdown already sits at 1 with the device silent, so every tick counts as a stall
    // instead of stepping down.
    for (int i = 0; i < 3; ++i)
        waiting.tick();
    EXPECT_EQ(waiting.stallCount(), 3);
    EXPECT_TRUE(waiting.close());
    EXPECT_FALSE(waiting.isVisible());
}

TEST(TFM_Waiting, RestartPendingUntilTheDelayRunsOut)
{
    TFM_Waiting waiting([] { return true; });
    waiting.ownRestartRequest = false;
    // With the default delay of 2, a restart is pending after the first tick and cleared on the
    // second.
    waiting.tick();
    EXPECT_TRUE(waiting.restartPending());
    waiting.tick();
    EXPECT_FALSE(waiting.restartPending());
}

TEST(TAboutForm, ContentsAndHiddenBuildLine)
{
    TAboutForm about;
    // The expected title holds a literal backslash.
    EXPECT_EQ(about.windowTitle(), "Help\\About");
    EXPECT_EQ(about.size(), QSize(350, 98));
    QStringList texts;
    for (const QLabel* label : about.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Tarvo-600 Management Module"));
    EXPECT_TRUE(texts.contains("Release Version: v2.40"));
    EXPECT_TRUE(texts.contains(TAboutForm::NoticeText()));
    EXPECT_EQ(about.buildLine()->text(), "R08(2007/9/14)");
    // Every line is shown whole, inside the box.
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        // Every non-empty label must fit its text in its contents rectangle and lie wholly inside
        // the dialog.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                  label->contentsRect().width())
            << label->text().toStdString();
        EXPECT_TRUE(about.rect().contains(label->geometry())) << label->text().toStdString();
    }

    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_FALSE(about.buildLine()->isVisible());
    about.okButton()->setFocus();
    // Shift+F3 alone leaves the build line hidden; only Shift+Alt+F3 on the OK button shows it.
    QTest::keyClick(about.okButton(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_FALSE(about.buildLine()->isVisible());
    QTest::keyClick(about.okButton(), Qt::Key_F3, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(about.buildLine()->isVisible());
    QTest::mouseClick(about.okButton(), Qt::LeftButton);
    EXPECT_EQ(about.result(), QDialog::Accepted);
}
} // namespace
