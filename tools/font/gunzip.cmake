# Run as cmake -DGZIP=... -DIN=... -DOUT=... -P gunzip.cmake: decompresses IN into OUT, so the
# font tool itself needs no compression library.
execute_process(COMMAND "${GZIP}" -dc "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "gzip could not decompress ${IN}")
endif()
