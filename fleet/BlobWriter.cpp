/*
 * Runs one worker thread that opens its own handle on the repository and turns queued contents
 * into blob objects, recording each id under the address of the content's bytes. add queues
 * contents and wakes the thread, finish waits until the queue is empty and no write is under way,
 * and idOf looks an id up by that address. One mutex guards all shared state and is released only
 * while a blob is being written.
 */
#include "fleet/BlobWriter.h"

#include <QFile>
#include <git2.h>

// The thread starts here and reads members at once; m_thread is declared last, so they are all
// built first.
BlobWriter::BlobWriter(const QString& repositoryFolder)
    : m_thread(&BlobWriter::run, this, QFile::encodeName(repositoryFolder))
{
}

BlobWriter::~BlobWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void BlobWriter::add(const QList<QByteArray>& contents)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.insert(m_queue.end(), contents.begin(), contents.end());
    }
    m_changed.notify_all();
}

void BlobWriter::finish()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_writing; });
}

bool BlobWriter::idOf(const QByteArray& content, git_oid* id)
{
    std::lock_guard lock(m_mutex);
    // Lookup is by data pointer, so only the same bytes or an implicitly shared Qt copy of them
    // are found; the size check rejects a different length at the same address.
    const auto found = m_written.constFind(content.constData());
    if (found == m_written.constEnd() || found->content.size() != content.size())
        return false;
    git_oid_fromraw(id, reinterpret_cast<const unsigned char*>(found->id.constData()));
    return true;
}

void BlobWriter::run(QByteArray repositoryPath)
{
    git_repository* repo = nullptr;
    if (git_repository_open_ext(&repo, repositoryPath.constData(), GIT_REPOSITORY_OPEN_NO_SEARCH,
                                nullptr) != 0)
        repo = nullptr;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        // After a stop, the loop leaves only once the queue is empty, so everything added is still
        // written.
        if (m_queue.empty())
            break;
        const QByteArray content = std::move(m_queue.front());
        m_queue.pop_front();
        m_writing = true;
        lock.unlock();
        git_oid id{};
        // Without a repository nothing is written or recorded, and idOf later answers false for
        // this content.
        const bool written = repo && git_blob_create_from_buffer(&id, repo, content.constData(),
                                                                 size_t(content.size())) == 0;
        lock.lock();
        if (written)
            m_written.insert(
                content.constData(),
                Written{content, QByteArray(reinterpret_cast<const char*>(id.id), GIT_OID_RAWSZ)});
        m_writing = false;
        // This notify is what finish waits for: an empty queue with no write in progress.
        if (m_queue.empty())
            m_changed.notify_all();
    }
    lock.unlock();
    if (repo)
        git_repository_free(repo);
}
