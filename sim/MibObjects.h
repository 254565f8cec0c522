#pragma once

#include "Value.h"

#include <string_view>
#include <vector>

// Who may write an object. Command objects trigger a device action when written and
// always read back their idle value.
enum class Access
{
    ReadOnly,
    ReadWrite,
    Command
};

// One object of the simulated device's MIB, as data.
//
// oid: the object's OID without instance ("P" stands for the private root
//      1.3.6.1.4.1.32473.11.37.4).
// instances: "0" or "1" (one instance), "1|0" (canonical instance 1 also answered at
//      instance 0), "1..8" (fixed rows), "1.1..8" (prefix 1 then rows 1..8),
//      "T1"/"T8" (rows of a table the device fills itself).
// rules: ";"-separated checks and behaviours: enum:a,b,c  range:lo..hi  len:lo..hi
//      empty (an empty text is also accepted)  oneof:a|b|c (text values)  ssid  hexkey
//      username  channel  supermode  key (value = row index)  mirror:NAME.INST
//      uptime  freq (derived from hChannel)  authtext/privtext (security level texts
//      derived from the security settings)  needcap:NAME (exists only when capability
//      NAME is 1).
// def: factory value in the text form of Value (texts unquoted).
struct ObjectDef
{
    std::string_view name;
    std::string_view oid;
    Syntax syntax;
    Access access;
    std::string_view instances;
    std::string_view rules;
    std::string_view def;
};

// Firmware-generation profile values (capabilities, firmware version and the values that
// depend on them), keyed by object name, for the profiles A to D.
struct ProfileValue
{
    std::string_view name;
    std::string_view a, b, c, d;
};

// Factory values of single instances that differ from their object's default.
struct SeedValue
{
    std::string_view key; // name.instance
    std::string_view value;
};

const std::vector<ObjectDef>& mibObjects();
const std::vector<ProfileValue>& profileValues();
const std::vector<SeedValue>& factorySeeds();
const std::vector<SeedValue>& initialDynamicRows();

inline constexpr std::string_view kPrivateRoot = "1.3.6.1.4.1.32473.11.37.4";
inline constexpr std::string_view kSystemRoot = "1.3.6.1.2.1.1";
