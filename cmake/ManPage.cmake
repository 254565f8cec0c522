# cmake -DSCDOC=scdoc -DINPUT=page.1.scd -DOUTPUT=page.1 -DSOURCE_DATE_EPOCH=N -P ManPage.cmake:
# the manual page in roff (OUTPUT) and compressed (OUTPUT.gz), dated SOURCE_DATE_EPOCH.
#
# Every "-" in the text becomes "\-", the character that renders as the ASCII hyphen-minus,
# so that options copied from the page work; lines that are roff requests stay as they are, and
# so do the numbers of escapes such as \h'-04'.
set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE_EPOCH})
execute_process(
  COMMAND ${SCDOC}
  COMMAND sed -e "/^[.']/!{s/^-/\\\\-/;:a;s/\\([^'\\\\]\\)-/\\1\\\\-/;ta}"
  INPUT_FILE ${INPUT}
  OUTPUT_FILE ${OUTPUT}.tmp
  ERROR_VARIABLE errors
  RESULTS_VARIABLE results)
if(NOT results STREQUAL "0;0" OR errors)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "${INPUT}: ${errors}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
execute_process(COMMAND ${CMAKE_COMMAND} -DINPUT=${OUTPUT} -DOUTPUT=${OUTPUT}.gz
                        -P ${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot compress ${OUTPUT}")
endif()
