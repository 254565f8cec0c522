#pragma once

#include "shell/TMainForm.h"

#include <QString>
#include <QtGlobal>

// What a main window started against a simulated device on 127.0.0.1 reads, in one folder: a
// settings store naming the profile folder (and, when given, the module's TFTP port), the
// device profile "127.0.0.1.cfg" with the agent's port, and a runtime folder for the
// one-module-per-device lock, which XDG_RUNTIME_DIR is pointed at. For programs that are no
// GoogleTest fixture (the benchmarks).
class DeviceModuleFolder
{
public:
    // Writes the files into folder; false when one could not be written.
    static bool Write(const QString& folder, quint16 agentPort, quint16 tftpPort = 0);
    // The command line and folders of a main window for that device ("kestra" and
    // "morelle" communities, SNMPv1).
    static TMainForm::Environment Environment(const QString& folder);
};
