#pragma once

#include "snmp/SnmpSession.h"

#include <QString>

// One device of a run: where it is and how to reach it.
struct FleetDevice
{
    QString label;   // ADDRESS or ADDRESS:PORT as given; names the device in reports and files
    QString address; // dotted address or DNS name
    quint16 port = 161;
    DeRAVASecurity security;
    DeRAVAScope scope;
    int line = 0; // inventory line, 0 for the command line

    // The label as a file name: characters other than letters, digits, ".", "-" and "_"
    // become "_".
    QString fileName() const;
};
