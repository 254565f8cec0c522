// tarvo-apsim: a simulated Tarvo-600 access point for demos and tests.
#include "Agent.h"
#include "DeviceModel.h"
#include "MibObjects.h"
#include "SimOptions.h"

#include <cstdio>
#include <curl/curl.h>
#include <fstream>
#include <iostream>

namespace {

// What the device would write for a configuration save (configuration) or its state.
int dumpState(const std::string& path, bool configuration)
{
    // The state's own profile decides the defaults of values the file lacks.
    DeviceModel::Options options;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("profile = ", 0) == 0 && line.size() > 10)
            options.profile = line[10];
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
        if (oid[0] == 'P')
            oid = std::string(kPrivateRoot) + oid.substr(1);
        std::cout << def.name << "  " << oid << "  " << syntaxes[static_cast<int>(def.syntax)]
                  << "  " << access[static_cast<int>(def.access)] << "  instances "
                  << def.instances;
        if (!def.rules.empty())
            std::cout << "  " << def.rules;
        std::cout << "  factory " << quoteText(def.def) << "\n";
    }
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
        return std::cout ? 0 : 1;
    }
    if (!options.dumpStatePath.empty())
        return dumpState(options.dumpStatePath, false);
    if (!options.dumpConfigPath.empty())
        return dumpState(options.dumpConfigPath, true);
    if (options.listObjects)
        return listObjects();

    Agent::installSignalHandlers();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    DeviceModel model(options.device);
    if (!options.agent.statePath.empty()) {
        std::ifstream probe(options.agent.statePath);
        std::string error;
        if (probe && !model.load(options.agent.statePath, &error)) {
            std::cerr << "tarvo-apsim: " << error << std::endl;
            return 1;
        }
    }
    if (const auto error = model.applyOverrides(); !error.empty()) {
        std::cerr << "tarvo-apsim: " << error << std::endl;
        return 2;
    }

    int status = 0;
    {
        Agent agent(model, options.agent);
        std::string error;
        if (!agent.start(&error)) {
            std::cerr << "tarvo-apsim: " << error << std::endl;
            return 1;
        }
        std::printf("listening on 127.0.0.1:%d\n", agent.boundPort());
        std::fflush(stdout);
        agent.run();
    }
    curl_global_cleanup();
    return status;
}
