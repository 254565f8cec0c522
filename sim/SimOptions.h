#pragma once

#include "Agent.h"
#include "DeviceModel.h"

#include <string>

// The command line of tarvo-apsim.
struct SimOptions
{
    // The device's statistics and stations move unless --fixed-traffic says otherwise.
    SimOptions() { device.traffic = TrafficModel::Options{}; }

    Agent::Options agent;
    DeviceModel::Options device;
    std::string dumpStatePath;
    std::string dumpConfigPath;
    bool help = false;
    bool version = false;
    bool listObjects = false;
    int count = 1;        // devices in this process, on consecutive ports
    std::string stateDir; // with count > 1: one state file per device, PORT.state

    // Parses argv; returns an error text, empty on success.
    std::string parse(int argc, char** argv);
    static std::string helpText();
};
