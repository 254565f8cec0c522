/*
 * Defines the System page's restart and factory-reset objects, both integers labelled through one
 * True/False option list.
 */
#include "device/SystemTables.h"

#include "snmp/ValueText.h"

namespace SystemTables {

const CvOptionDesc kTrueFalse[] = {{1, "True"}, {2, "False"}, {0, nullptr}};

CvOptionList& trueFalseOptions()
{
    // Built on first call, so kSystem's initializer can take its address during static
    // initialization.
    static CvOptionList options(kTrueFalse);
    return options;
}

const SnmpVarDesc kSystem[] = {
    {"1.3.6.1.4.1.32473.11.37.4.3.2.1", "Restart", ValueText::Integer, SnmpAccess::ReadWrite,
     &trueFalseOptions()},
    {"1.3.6.1.4.1.32473.11.37.4.3.2.2", "FactoryDefault", ValueText::Integer, SnmpAccess::ReadWrite,
     &trueFalseOptions()},
    {nullptr},
};

// Items of the True/False combo boxes, in option order.

} // namespace SystemTables
