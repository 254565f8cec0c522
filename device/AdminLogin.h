#pragma once

#include "snmp/SnmpVarDesc.h"

#include <QString>

// The administrator login both Admin pages read and write.
namespace AdminLogin {

// User name and the current password (read so that the old password can be checked here).
extern const SnmpVarDesc kTable[];

enum Row
{
    kUserName = 0,
    kPassword = 1,
};

// Not empty, and only the letters a-z and A-Z, digits, "@", ".", "_" and "-".
bool IsValidUserName(const QString& name);

// The password to write: the new one, or the current one when both new-password boxes were
// left empty (a login is never written with its password blanked by omission).
QString PasswordToWrite(const QString& current, const QString& newPassword,
                        const QString& confirmation);

} // namespace AdminLogin
