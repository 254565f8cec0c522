/*
 * Declares the administrator tables and the row and item numbers that pages use to index them.
 * Each row enum must follow the order of the rows in the matching table.
 */
#pragma once

#include "snmp/CvOptionList.h"
#include "snmp/SnmpVarDesc.h"

// The administrator page's objects: console, SSH, manager addresses, traps.
namespace AdminTables {

extern CvOptionList& kDisableEnable;
extern CvOptionList& kTimeout;
extern const SnmpVarDesc kConsoleTable[];
extern const SnmpVarDesc kSshTable[];
extern const SnmpVarDesc kManagerTable[];
extern const SnmpVarDesc kManagerStateTable[];
extern const SnmpVarDesc kTrapSupportTable[];
extern const SnmpVarDesc kTrapTable[];
enum ConsoleRow
{
    kTelnetRow = 0,
    kTimeoutRow = 1,
};
enum TrapRow
{
    kTrapServerRow = 0,
    kNotifyRow = 1,
};
enum OnOffItem
{
    kOff = 0,
    kOn = 1,
};

} // namespace AdminTables
