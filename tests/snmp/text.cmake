# Value texts, message catalogs and the expression languages of snmp/ (no device needed).
tarvo_gtest(snmp_text_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ErrorCatalogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ValueTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CvTypesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExpressionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextTestSupport.h
  LIBS tarvo_snmp tarvo_testsupport
  LABELS unit)
