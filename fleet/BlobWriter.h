#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct git_oid;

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
    // The object id of content that was added and written: the same bytes (this very
    // array or a copy of it), not merely equal ones. False when there is none.
    bool idOf(const QByteArray& content, git_oid* id);

private:
    void run(QByteArray repositoryPath);

    struct Written
    {
        QByteArray content; // held, so that its bytes stay where they are, unchanged
        QByteArray id;      // the raw object id
    };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_queue;
    bool m_writing = false;
    bool m_stopping = false;
    QHash<const char*, Written> m_written;
    std::thread m_thread;
};
