/*
 * Runs TFTP transfers through libcurl, each on a worker thread of its own. start gives each job an
 * increasing id, and its thread calls run, queues the id and result under the mutex, then writes
 * one byte to a non-blocking pipe so that wakeFd becomes readable. takeFinished drains that pipe,
 * takes every queued result and joins the threads that produced them. The destructor sets the
 * shared abort flag, which the progress callback returns to libcurl, and joins whatever threads
 * remain. run can also be called directly, without an abort flag, to block until the transfer
 * ends.
 */
#include "TftpClient.h"

#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// libcurl write callback: appends each received chunk to the std::string given as WRITEDATA;
// returning the whole byte count tells libcurl the chunk was taken.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

struct UploadSource
{
    const std::string* content;
    size_t offset = 0;
};

// libcurl read callback: copies up to the buffer size from the current offset. Returning 0 at the
// end marks the end of the upload; for 1200 bytes and a 512-byte buffer it returns 512, 512, 176,
// 0.
size_t supply(char* buffer, size_t size, size_t count, void* user)
{
    auto* source = static_cast<UploadSource*>(user);
    const size_t n = std::min(size * count, source->content->size() - source->offset);
    std::memcpy(buffer, source->content->data() + source->offset, n);
    source->offset += n;
    return n;
}

// A nonzero return makes libcurl abort the transfer, so setting the flag ends transfers without
// waiting for their timeout.
int checkAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

} // namespace

TftpClient::TftpClient()
{
    // Non-blocking ends: a writer never stalls on a full pipe, and the drain loop in takeFinished
    // stops when it is empty instead of waiting. If pipe fails, both ends stay -1.
    if (pipe(m_pipe) == 0) {
        fcntl(m_pipe[0], F_SETFL, O_NONBLOCK);
        fcntl(m_pipe[1], F_SETFL, O_NONBLOCK);
    }
}

TftpClient::~TftpClient()
{
    m_abort = true;
    for (auto& [id, thread] : m_threads)
        if (thread.joinable())
            thread.join();
    close(m_pipe[0]);
    close(m_pipe[1]);
}

uint64_t TftpClient::start(TftpJob job)
{
    const uint64_t id = m_nextId++;
    // The job is moved into the lambda, so it lives as long as the thread, whatever the caller
    // does with its copy.
    m_threads[id] = std::thread([this, id, job = std::move(job)] {
        TftpResult result = run(job, &m_abort);
        {
            std::lock_guard lock(m_mutex);
            m_finished.emplace_back(id, std::move(result));
        }
        const char byte = 1;
        // A failed write, for example on a full pipe, is ignored: a byte is already waiting, and
        // takeFinished takes every queued result at once.
        [[maybe_unused]] auto n = write(m_pipe[1], &byte, 1);
    });
    return id;
}

std::vector<std::pair<uint64_t, TftpResult>> TftpClient::takeFinished()
{
    char buffer[64];
    // Draining comes before taking results. A result queued after the drain still has its byte in
    // the pipe, so the loop is woken again; at worst a later call finds nothing.
    while (read(m_pipe[0], buffer, sizeof buffer) > 0) {
    }
    std::vector<std::pair<uint64_t, TftpResult>> done;
    {
        std::lock_guard lock(m_mutex);
        done.swap(m_finished);
    }
    // A thread whose result is here has nothing left to do but return.
    for (const auto& [id, result] : done) {
        if (auto it = m_threads.find(id); it != m_threads.end()) {
            it->second.join();
            m_threads.erase(it);
        }
    }
    return done;
}

TftpResult TftpClient::run(const TftpJob& job, const std::atomic<bool>* abort)
{
    TftpResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.error = "cannot create a transfer";
        return result;
    }
    // The path part of the URL carries the file name percent-encoded, so that an
    // absolute station path ("/dir/file") arrives unchanged.
    char* escaped =
        curl_easy_escape(curl.get(), job.file.c_str(), static_cast<int>(job.file.size()));
    const std::string url =
        "tftp://" + job.host + ":" + std::to_string(job.port) + "/" + (escaped ? escaped : "");
    curl_free(escaped);

    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, static_cast<long>(job.timeoutSeconds));
    curl_easy_setopt(curl.get(), CURLOPT_TFTP_NO_OPTIONS, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "tftp");

    if (abort) {
        curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, &checkAbort);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, abort);
    }

    UploadSource source{&job.upload};
    if (job.direction == TftpJob::Direction::Upload) {
        curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, &supply);
        curl_easy_setopt(curl.get(), CURLOPT_READDATA, &source);
        curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE,
                         static_cast<curl_off_t>(job.upload.size()));
    } else {
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &result.data);
    }
    const CURLcode code = curl_easy_perform(curl.get());
    result.ok = code == CURLE_OK;
    if (!result.ok) {
        result.error = curl_easy_strerror(code);
        if (errorText[0])
            result.error += std::string(" (") + errorText + ")";
        // A failed download returns no partial content.
        result.data.clear();
    }
    return result;
}
