/*
 * Builds a working SnmpVar from a descriptor by converting its C strings to QString.
 */
#include "snmp/SnmpVar.h"

#include "snmp/SnmpVarDesc.h"

namespace {
QString textOf(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}
} // namespace

// Null descriptor texts become null strings, except Value and LastOid, which become empty non-null
// strings.
SnmpVar::SnmpVar(const SnmpVarDesc& desc)
    : Oid(textOf(desc.Oid)), Name(textOf(desc.Name)), Syntax(desc.Syntax), Access(desc.Access),
      Options(desc.Options), GetExpression(textOf(desc.GetExpression)),
      SetExpression(textOf(desc.SetExpression)), Extra(textOf(desc.Extra)),
      Value(desc.Value ? QString::fromUtf8(desc.Value) : QStringLiteral("")),
      LastOid(desc.LastOid ? QString::fromUtf8(desc.LastOid) : QStringLiteral(""))
{
}
