#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class CvOptionList;
struct SnmpVarDesc;

// Working copy of one variable descriptor, owned by a DeRAVAVarList.
struct SnmpVar
{
    QString Oid;
    QString Name;
    quint32 Syntax = 0;
    quint32 Access = 0;
    CvOptionList* Options = nullptr; // shared, never owned
    QString GetExpression;           // empty: none
    QString SetExpression;           // empty: none
    QString Extra;
    QString Value;   // current value as text
    QString LastOid; // full OID the agent last returned (walk position)
    // A DisplayString as last read: its bytes and the text they were shown as. A text not
    // changed since is written back as these bytes (a text cannot carry every byte string).
    QByteArray ReadOctets;
    QString ReadText;
    // For a DisplayString key: the row-index sub-identifiers its text was decoded from,
    // encoded again as they were while the text is unchanged.
    QString ReadIndex;

    SnmpVar() = default;
    explicit SnmpVar(const SnmpVarDesc& desc);
};
