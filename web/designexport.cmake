# Runs the design's exporter (compiled for Node.js) and keeps what it writes, whole or not at all.
#   cmake -DNODE=... -DEXPORTER=designexport.js -DWHAT=css|js -DOUT=FILE -P designexport.cmake
execute_process(COMMAND ${NODE} ${EXPORTER} ${WHAT} OUTPUT_FILE ${OUT}.part RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "The page's design could not be written (${WHAT}): ${result}")
endif()
file(RENAME ${OUT}.part ${OUT})
