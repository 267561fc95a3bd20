# Runs the program once for the longest complete table and keeps the table
# file twice: as the bytes the whole-run benchmark compares every run with,
# and as a C array for the bare writer.
#   cmake -DPROGRAM=... -DT1=... -DT2=... -DOUTPUT_DIR=... -P longest_table.cmake
set(run_directory ${OUTPUT_DIR}/longest_table_run)
file(REMOVE_RECURSE ${run_directory})
file(MAKE_DIRECTORY ${run_directory})
file(WRITE ${run_directory}/answers "${T1}\n${T2}\n4\n1\n\n")
execute_process(COMMAND ${PROGRAM}
                WORKING_DIRECTORY ${run_directory}
                INPUT_FILE ${run_directory}/answers
                OUTPUT_QUIET
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${status} for the table from ${T1} to ${T2}")
endif()
file(COPY_FILE ${run_directory}/VAPTABV30.DOC ${OUTPUT_DIR}/longest_table.doc)

file(READ ${run_directory}/VAPTABV30.DOC bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REPEAT "0x..," 16 sixteen_bytes)
string(REGEX REPLACE "(${sixteen_bytes})" "\\1\n  " bytes "${bytes}")
file(WRITE ${OUTPUT_DIR}/longest_table.h
     "/* The table file of the program for ${T1} to ${T2} degrees C, generated. */\n"
     "static const unsigned char longest_table[] = {\n  ${bytes}\n};\n")
file(REMOVE_RECURSE ${run_directory})
