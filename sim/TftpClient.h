#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One TFTP transfer that the device starts as a client (octet mode, 512-byte blocks,
// no option negotiation).
struct TftpJob
{
    enum class Direction
    {
        Download,
        Upload
    };
    Direction direction = Direction::Download;
    std::string host;   // dotted IPv4 address of the station
    int port = 69;      // the station's TFTP port
    std::string file;   // file name as the station should see it (may be an absolute path)
    std::string upload; // content for an upload
    int timeoutSeconds = 60;
};

struct TftpResult
{
    bool ok = false;
    std::string data;  // downloaded content
    std::string error; // libcurl's description of a failure
};

// Runs TFTP transfers through libcurl on worker threads. Finished transfers are
// collected by the agent loop, which watches wakeFd() for readability.
class TftpClient
{
public:
    TftpClient();
    ~TftpClient();
    TftpClient(const TftpClient&) = delete;
    TftpClient& operator=(const TftpClient&) = delete;

    uint64_t start(TftpJob job);
    int wakeFd() const { return m_pipe[0]; }
    std::vector<std::pair<uint64_t, TftpResult>> takeFinished();

    static TftpResult run(const TftpJob& job, const std::atomic<bool>* abort = nullptr);

private:
    int m_pipe[2] = {-1, -1};
    std::atomic<bool> m_abort{false}; // set when the program ends
    uint64_t m_nextId = 1;
    std::mutex m_mutex;
    std::vector<std::pair<uint64_t, TftpResult>> m_finished;
    std::map<uint64_t, std::thread> m_threads;
};
