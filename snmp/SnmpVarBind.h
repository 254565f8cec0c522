#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

// One variable binding as it travels between the protocol engine and the value texts.
// Neutral of the engine: the adapter fills it from and turns it into the engine's own form.
struct SnmpVarBind
{
    // ASN.1 / SMI tags of the value.
    enum Type : quint8
    {
        Integer = 0x02,
        OctetString = 0x04,
        Null = 0x05,
        ObjectId = 0x06,
        IpAddress = 0x40,
        Counter32 = 0x41,
        Gauge32 = 0x42,
        TimeTicks = 0x43,
        Opaque = 0x44,
        Counter64 = 0x46,
        UInteger32 = 0x47,
        NoSuchObject = 0x80,
        NoSuchInstance = 0x81,
        EndOfMibView = 0x82,
    };

    QString oid; // dotted OID of the binding
    Type type = Null;
    qint64 integer = 0;        // Integer, Counter32, Gauge32, TimeTicks, UInteger32
    quint64 counter64 = 0;     // Counter64
    QByteArray octets;         // OctetString, Opaque, IpAddress (4 bytes)
    QVector<quint32> objectId; // ObjectId value

    // No value: NULL, or one of the exception values of SNMPv2.
    bool hasNoValue() const { return type == Null || type >= NoSuchObject; }
};
