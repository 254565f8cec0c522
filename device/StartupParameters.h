#pragma once

#include "snmp/SnmpSession.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

// Turns the command line and the device profile into the session defaults.
//
// Parameters are applied first to last. An address parameter ("/I") sets the device
// address. Any other parameter first re-reads the device profile
// "<profile directory><device address>.cfg" (when it exists) and then applies the first
// switch it contains, in the order "/R", "/W", "/v" and, only while the SNMPv3 condition
// holds, "/t", "/c", "/d", "/m", "/l", "/n", "/A", "/P", "/a", "/p".
class StartupParameters
{
public:
    // A value that has to be an integer is not one. The remaining parameters are not applied.
    class InvalidInteger : public std::runtime_error
    {
    public:
        explicit InvalidInteger(const QString& message);
        QString message() const { return QString::fromStdString(what()); }
    };

    StartupParameters(DeRAVADevice& device, DeRAVAScope& scope, DeRAVASecurity& security);

    // Applies every parameter; throws InvalidInteger.
    void Apply(const QStringList& parameters, const QString& profileDirectory);

    // The device profile for the address known so far.
    QString ProfilePath(const QString& profileDirectory) const;
    // Applies the "Program Information" section of one profile file; throws InvalidInteger.
    void ApplyProfile(const QString& path);
    // Applies one parameter that is not an address parameter (the profile is not read).
    void ApplySwitch(const QString& parameter);

    const QString& deviceAddress() const { return m_deviceAddress; }
    const QString& profileVersionText() const { return m_profileVersionText; }

    // "as an integer": an optional sign and decimal digits; throws InvalidInteger.
    static int ToInteger(const QString& text, const QString& origin);
    // A level or protocol numbered from 0 as the session numbers it, from 1: the integer plus
    // one; throws InvalidInteger, also for the one integer that has no successor.
    static int ToNumberFromOne(const QString& text, const QString& origin);

private:
    bool snmpV3ConditionHolds() const;

    DeRAVADevice& m_device;
    DeRAVAScope& m_scope;
    DeRAVASecurity& m_security;
    QString m_deviceAddress;
    QString m_profileVersionText;
};
