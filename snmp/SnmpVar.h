#pragma once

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

    SnmpVar() = default;
    explicit SnmpVar(const SnmpVarDesc& desc);
};
