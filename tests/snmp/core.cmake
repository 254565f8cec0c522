# Session, variable and option lists, and requests against the simulated device.
tarvo_gtest(snmp_core_unit_tests
  SOURCES SnmpListsTest.cpp NetsnmpConversionsTest.cpp
  LIBS tarvo_snmp tarvo_testsupport ${NETSNMP_LIBRARY})
tarvo_gtest(snmp_core_device_tests
  SOURCES SnmpRequestTest.cpp SnmpSessionTest.cpp
  LIBS tarvo_snmp tarvo_testsupport
  TIMEOUT 300)
# A failed session start, in a program of its own (completions are process-wide).
tarvo_gtest(snmp_session_failure_tests
  SOURCES SnmpSessionFailureTest.cpp
  LIBS tarvo_snmp tarvo_testsupport
  TIMEOUT 120)
