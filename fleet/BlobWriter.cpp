#include "fleet/BlobWriter.h"

#include <QFile>
#include <git2.h>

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

void BlobWriter::run(QByteArray repositoryPath)
{
    git_repository* repo = nullptr;
    if (git_repository_open_ext(&repo, repositoryPath.constData(), GIT_REPOSITORY_OPEN_NO_SEARCH,
                                nullptr) != 0)
        repo = nullptr;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            break;
        const QByteArray content = std::move(m_queue.front());
        m_queue.pop_front();
        m_writing = true;
        lock.unlock();
        if (repo) {
            git_oid id{};
            git_blob_create_from_buffer(&id, repo, content.constData(), size_t(content.size()));
        }
        lock.lock();
        m_writing = false;
        if (m_queue.empty())
            m_changed.notify_all();
    }
    lock.unlock();
    if (repo)
        git_repository_free(repo);
}
