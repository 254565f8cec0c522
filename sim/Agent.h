#pragma once

#include "DeviceModel.h"
#include "TftpClient.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct netsnmp_mib_handler_s;
struct netsnmp_handler_registration_s;
struct netsnmp_agent_request_info_s;
struct netsnmp_request_info_s;
struct netsnmp_transport_s;
struct snmp_pdu;
struct snmp_session;

// An SNMPv3 user of the simulated device.
struct V3User
{
    std::string name;
    std::string authProtocol; // MD5 or SHA
    std::string authPass;
    std::string privProtocol; // DES or empty (authNoPriv)
    std::string privPass;
};

// The SNMP agent of one simulated device, on net-snmp's agent library, and the loop that
// runs it together with the device's TFTP transfers and fault modes. Several agents may
// share one process (one net-snmp agent with one socket per device): requests go to the
// agent whose socket they arrived on.
class Agent
{
public:
    struct Options
    {
        int port = 0;
        std::string readCommunity = "kestra";
        std::string writeCommunity = "morelle";
        std::vector<V3User> users;
        std::string statePath;
        int stationPort = 69;
        int tftpTimeoutSeconds = 60;
        double restartSeconds = 20.0;
        int delayMs = 0;
        int dropEvery = 0;
        bool silent = false;
        bool absentError = false;
        // Objects (by name) whose writes the device refuses, with the refusal it gives.
        std::map<std::string, SetError, std::less<>> refusedSets;
        bool refuseFlash = false; // upgradesettingcommand = 1 is answered with genErr
        // What the device does with the reboot command (upgradesettingcommand = 4).
        enum class RebootFault
        {
            None,   // answers it, then restarts
            Drop,   // restarts before its answer goes out: the command is never answered
            Refuse, // answers it with genErr and does not restart
        };
        RebootFault rebootFault = RebootFault::None;
        bool keepOldVersion = false; // a flashed image's version never takes over
    };

    Agent(DeviceModel& model, Options options);
    ~Agent();
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    // Sets up net-snmp (the first agent of the process: communities and users come from its
    // options) and binds 127.0.0.1:port. Returns false with an error text.
    bool start(std::string* error);
    int boundPort() const { return m_boundPort; }

    // SIGTERM/SIGINT end run(); SIGUSR1 toggles the silent fault mode. Installed before
    // the port is announced, so that a signal right after it is not fatal.
    static void installSignalHandlers();

    // Runs until SIGTERM/SIGINT.
    void run();
    // Runs every agent of the process until SIGTERM/SIGINT.
    static void runAll(const std::vector<Agent*>& agents);

    static int handlerEntry(netsnmp_mib_handler_s* handler, netsnmp_handler_registration_s* reg,
                            netsnmp_agent_request_info_s* reqinfo,
                            netsnmp_request_info_s* requests);
    static int sendEntry(netsnmp_transport_s* t, const void* buf, int size, void** opaque,
                         int* olength);

private:
    using Clock = std::chrono::steady_clock;

    struct DelayedPacket
    {
        Clock::time_point due;
        std::string packet;
        void* opaque = nullptr;
        int opaqueLength = 0;
    };
    // A transfer command the device answers when its transfer has ended: the answer the
    // agent made is held, and the request kept to answer with an error instead.
    struct HeldAnswer
    {
        snmp_pdu* request = nullptr; // a copy
        long index = 0;              // the command's place in it (1 for the first)
        snmp_session* session = nullptr;
        std::optional<DelayedPacket> answer;
    };
    struct PendingTransfer
    {
        std::vector<HeldAnswer> held; // the command and its retransmissions
        std::string requestKey;       // request-id and sender of the set
        bool download = true;
        bool log = false;
        std::string file;
    };

    static bool startLibrary(const Options& options, std::string* error);
    static Agent* agentFor(const netsnmp_transport_s* transport);
    // The work of one pass of the loop after the sockets were read.
    void afterPass();
    int handle(netsnmp_handler_registration_s* reg, netsnmp_agent_request_info_s* reqinfo,
               netsnmp_request_info_s* requests);
    void commitCommand(const Cell& cell, long value, netsnmp_agent_request_info_s* reqinfo,
                       netsnmp_request_info_s* request);
    void finishTransfers();
    // Holds the answer to the transfer command being committed until the transfer ends.
    void holdAnswer(uint64_t transfer, netsnmp_agent_request_info_s* reqinfo,
                    netsnmp_request_info_s* request);
    static void freeHeld(HeldAnswer& held);
    // Sends an answer now or, for a device that answers late, when it is due.
    void sendAnswer(DelayedPacket packet);
    void afterRequests();
    bool isSilent() const;
    void discardDatagram();
    void flushDelayed(bool all);
    void saveState();

    DeviceModel& m_model;
    Options m_options;
    netsnmp_transport_s* m_transport = nullptr;
    int m_boundPort = 0;
    int m_socket = -1;
    int (*m_originalSend)(netsnmp_transport_s*, const void*, int, void**, int*) = nullptr;
    TftpClient m_tftp;
    std::map<uint64_t, PendingTransfer> m_transfers;
    std::string m_lastTransferRequestKey;
    int m_lastTransferStatus = 0;
    bool m_restartPending = false;
    bool m_dropNextAnswer = false; // the answer about to be sent is lost (a reboot fault)
    bool m_factoryResetPending = false;
    bool m_dirty = false;
    Clock::time_point m_silentUntil{};
    bool m_restarting = false;
    unsigned long m_received = 0;
    unsigned long m_datagrams = 0; // SNMP datagrams received, answered or not
    std::deque<DelayedPacket> m_delayed;
    // The transfer whose command's answer is being made (0: none): it is held, not sent.
    uint64_t m_holdingFor = 0;
    bool m_flashed = false; // an image was written to flash since the last restart
};
