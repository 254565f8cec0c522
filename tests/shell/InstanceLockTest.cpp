/*
 * Checks InstanceLock against a fresh temporary runtime folder for each test. Acquire grants one
 * holder per name inside a process, and LockFilePath keeps the file directly in that folder. The
 * lock is shared with flock(1) in other processes, and the system frees it when a holder ends. The
 * fixture swaps XDG_RUNTIME_DIR for each test and restores it afterwards.
 */
#include "shell/InstanceLock.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {
class InstanceLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so TearDown can put the variable back, or unset it when it was null.
        m_saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
    }
    void TearDown() override
    {
        if (m_saved.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_saved);
    }
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

TEST_F(InstanceLockTest, OneHolderPerName)
{
    InstanceLock first;
    InstanceLock second;
    InstanceLock other;
    ASSERT_TRUE(first.Acquire("Tarvo-600 : 127.0.0.1"));
    EXPECT_FALSE(second.Acquire("Tarvo-600 : 127.0.0.1"));
    EXPECT_TRUE(other.Acquire("Tarvo-600 : 127.0.0.2"));
    first.Release();
    EXPECT_TRUE(second.Acquire("Tarvo-600 : 127.0.0.1"));
}

TEST_F(InstanceLockTest, LockFileInTheRuntimeFolderWithASafeName)
{
    const QString path = InstanceLock::LockFilePath("Tarvo-600 : ../x/y");
    EXPECT_TRUE(path.startsWith(m_dir.path() + "/tarvo600-")) << path.toStdString();
    // Nothing after the folder and its slash holds another slash, so "../x/y" cannot leave the
    // folder.
    EXPECT_FALSE(path.mid(m_dir.path().size() + 1).contains('/')) << path.toStdString();
}

TEST_F(InstanceLockTest, HeldAcrossProcessesAndFreedWhenTheHolderEnds)
{
    InstanceLock mine;
    ASSERT_TRUE(mine.Acquire("Tarvo-600 : 127.0.0.9"));
    const QString file = InstanceLock::LockFilePath("Tarvo-600 : 127.0.0.9");
    // flock(1) in another process fails at once while we hold the lock.
    QProcess probe;
    probe.start("flock", {"-n", file, "true"});
    ASSERT_TRUE(probe.waitForFinished(5000));
    EXPECT_NE(probe.exitCode(), 0);

    mine.Release();
    // Another process holds it now; we are refused; when it ends, the system frees it.
    QProcess holder;
    holder.start("flock", {"-n", file, "sleep", "1"});
    ASSERT_TRUE(holder.waitForStarted(5000));
    // Gives the child time to take the lock; "sleep 1" keeps it held for about a second.
    QThread::msleep(300);
    EXPECT_FALSE(mine.Acquire("Tarvo-600 : 127.0.0.9"));
    ASSERT_TRUE(holder.waitForFinished(5000));
    EXPECT_TRUE(mine.Acquire("Tarvo-600 : 127.0.0.9"));
}
} // namespace
