// tarvo-apsim: a simulated Tarvo-600 access point for demos and tests.
#include "Agent.h"
#include "DeviceModel.h"
#include "MibObjects.h"
#include "SimOptions.h"

#include <cstdio>
#include <curl/curl.h>
#include <fstream>
#include <iostream>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// What the device would write for a configuration save (configuration) or its state.
int dumpState(const std::string& path, bool configuration)
{
    // The state's own profile decides the defaults of values the file lacks.
    DeviceModel::Options options;
    std::ifstream in(path);
    std::string line;
    // This first pass reads only the single character after "profile = ". If the file cannot be
    // opened, the loop reads nothing and load reports the error.
    while (std::getline(in, line))
        if (line.rfind("profile = ", 0) == 0 && line.size() > 10)
            options.profile = line[10];
    // The model is built with that profile before loading, so values missing from the file take
    // that profile's defaults.
    DeviceModel model(options);
    std::string error;
    if (!model.load(path, &error)) {
        std::cerr << "tarvo-apsim: " << error << std::endl;
        return 1;
    }
    std::cout << (configuration ? model.configurationText() : model.stateText());
    return 0;
}

int listObjects()
{
    static const char* const syntaxes[] = {"DisplayString", "MacAddress", "INTEGER",
                                           "IpAddress",     "TimeTicks",  "OBJECT IDENTIFIER"};
    static const char* const access[] = {"read-only", "read-write", "command"};
    for (const auto& def : mibObjects()) {
        std::string oid(def.oid);
        // OIDs starting with 'P' are relative to kPrivateRoot: "P.1.2" is printed as the root
        // followed by ".1.2".
        if (oid[0] == 'P')
            oid = std::string(kPrivateRoot) + oid.substr(1);
        // Both name tables are indexed by enum value. syntaxes follows the declaration order of
        // Syntax, and access must keep the same order as its enum.
        std::cout << def.name << "  " << oid << "  " << syntaxes[static_cast<int>(def.syntax)]
                  << "  " << access[static_cast<int>(def.access)] << "  instances "
                  << def.instances;
        if (!def.rules.empty())
            std::cout << "  " << def.rules;
        std::cout << "  factory " << quoteText(def.def) << "\n";
    }
    return 0;
}

// Starts the devices on consecutive ports and runs them until SIGTERM or SIGINT.
// The first of `count` consecutive free UDP ports of 127.0.0.1 (the system picks where the row
// starts); 0 when none was found. The row is probed with plain sockets, closed again at once.
int freePortRow(int count)
{
    constexpr int kAttempts = 50;
    // The probe is retried because another process may take a port of the row between binds.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::vector<int> sockets;
        int first = 0;
        bool free = true;
        for (int i = 0; i < count && free; ++i) {
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The first socket binds port 0 so the system chooses where the row starts; the rest
            // bind first + i.
            address.sin_port = htons(static_cast<uint16_t>(i == 0 ? 0 : first + i));
            // Probing stops at the first failure, and a row that would pass port 65535 counts as
            // taken.
            free = fd >= 0 && first + i <= 65535 &&
                   ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            if (free && i == 0) {
                socklen_t length = sizeof address;
                ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
                first = ntohs(address.sin_port);
            }
            if (fd >= 0)
                sockets.push_back(fd);
        }
        // The sockets are closed so the agents can bind these ports.
        for (int fd : sockets)
            ::close(fd);
        if (free)
            return first;
    }
    return 0;
}

// Starts the devices on consecutive ports and runs them until SIGTERM or SIGINT.
int runDevices(const SimOptions& options)
{
    const int count = options.count;
    int firstPort = options.agent.port;
    // A single device keeps port 0 and lets its agent choose. Several devices need a consecutive
    // row, found in advance.
    if (count > 1 && firstPort == 0) {
        firstPort = freePortRow(count);
        if (firstPort == 0) {
            std::cerr << "tarvo-apsim: no row of " << count << " free ports" << std::endl;
            return 1;
        }
    }
    std::vector<std::unique_ptr<DeviceModel>> models;
    std::vector<std::unique_ptr<Agent>> agents;
    for (int i = 0; i < count; ++i) {
        Agent::Options agentOptions = options.agent;
        agentOptions.port = firstPort == 0 ? 0 : firstPort + i;
        if (!options.stateDir.empty())
            agentOptions.statePath =
                options.stateDir + "/" + std::to_string(agentOptions.port) + ".state";
        auto model = std::make_unique<DeviceModel>(options.device);
        std::string error;
        if (!agentOptions.statePath.empty()) {
            std::ifstream probe(agentOptions.statePath);
            // A missing state file is not an error, and the device starts from defaults. A file
            // that exists but fails to load stops the program.
            if (probe && !model->load(agentOptions.statePath, &error)) {
                std::cerr << "tarvo-apsim: " << error << std::endl;
                return 1;
            }
        }
        if (const auto problem = model->applyOverrides(); !problem.empty()) {
            std::cerr << "tarvo-apsim: " << problem << std::endl;
            // Exit status 2 matches option errors, while 1 marks failures to load or start.
            return 2;
        }
        auto agent = std::make_unique<Agent>(*model, agentOptions);
        if (!agent->start(&error)) {
            std::cerr << "tarvo-apsim: " << error << std::endl;
            return 1;
        }
        models.push_back(std::move(model));
        agents.push_back(std::move(agent));
    }
    std::vector<Agent*> running;
    for (const auto& agent : agents) {
        // boundPort is the port actually bound, so a test reading stdout learns the port even when
        // 0 was asked. The flush makes these lines visible before runAll blocks.
        std::printf("listening on 127.0.0.1:%d\n", agent->boundPort());
        running.push_back(agent.get());
    }
    std::fflush(stdout);
    Agent::runAll(running);
    // Agents are destroyed before the models they hold references to.
    agents.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    SimOptions options;
    if (const auto error = options.parse(argc, argv); !error.empty()) {
        std::cerr << "tarvo-apsim: " << error << std::endl;
        return 2;
    }
    if (options.help || options.version) {
        std::cout << (options.help ? SimOptions::helpText()
                                   : std::string("tarvo-apsim " TARVO_VERSION "\n"));
        std::cout.flush();
        // The exit status is 1 when writing to stdout failed.
        return std::cout ? 0 : 1;
    }
    if (!options.dumpStatePath.empty())
        return dumpState(options.dumpStatePath, false);
    if (!options.dumpConfigPath.empty())
        return dumpState(options.dumpConfigPath, true);
    if (options.listObjects)
        return listObjects();

    Agent::installSignalHandlers();
    // libcurl's global setup happens before any agent can start TFTP worker threads. Cleanup runs
    // only after runDevices has destroyed every agent.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    int status = runDevices(options);
    curl_global_cleanup();
    return status;
}
