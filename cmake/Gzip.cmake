# cmake -DINPUT=FILE -DOUTPUT=FILE.gz -P Gzip.cmake: compresses as Debian packages want it
# (best compression, no name or time stamp, so that the same input gives the same bytes).
execute_process(COMMAND gzip -9 -n -c ${INPUT} OUTPUT_FILE ${OUTPUT}.tmp RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "gzip ${INPUT} failed")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
