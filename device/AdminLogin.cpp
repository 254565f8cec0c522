/*
 * Holds the administrator login variables and the two checks the Admin pages apply before they
 * write the login.
 */
#include "device/AdminLogin.h"

#include "snmp/ValueText.h"

namespace AdminLogin {

const SnmpVarDesc kTable[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.1.1", "UserName", ValueText::DisplayString,
     SnmpAccess::ReadWrite},
    {"1.3.6.1.4.1.32473.11.37.4.3.1.2", "Password", ValueText::DisplayString,
     SnmpAccess::ReadWrite},
    {nullptr},
};

bool IsValidUserName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool digit = c >= u'0' && c <= u'9';
        // Any other character, a blank or a non-ASCII letter included, rejects the whole name:
        // "admin_1" passes, "my name" fails.
        if (!letter && !digit && c != u'@' && c != u'.' && c != u'_' && c != u'-')
            return false;
    }
    return true;
}

QString PasswordToWrite(const QString& current, const QString& newPassword,
                        const QString& confirmation)
{
    // Only when both boxes are empty is the current password kept; with only the confirmation
    // filled in, the empty new password is returned.
    if (newPassword.isEmpty() && confirmation.isEmpty())
        return current;
    return newPassword;
}

} // namespace AdminLogin
