#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Writes file contents into a repository's objects on a thread of its own (with its own
// handle on the repository), so that compressing and storing them keeps off the thread that
// talks to the devices. Objects no commit names are harmless, and the commit writes any that
// failed here, so a failure is only a lost head start.
class BlobWriter
{
public:
    explicit BlobWriter(const QString& repositoryFolder);
    // Writes what is queued, then stops.
    ~BlobWriter();
    BlobWriter(const BlobWriter&) = delete;
    BlobWriter& operator=(const BlobWriter&) = delete;

    void add(const QList<QByteArray>& contents);
    // Returns once everything added so far is written.
    void finish();

private:
    void run(QByteArray repositoryPath);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_queue;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread;
};
