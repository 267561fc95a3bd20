# Runs the program's dialog once for the table from T1 to T2 (step 10, into
# VAPTABV30.DOC) and keeps what the system-call floor writes in its place:
# the dialog's standard output and the table file, each as bytes and as the
# sizes of the program's writes, and the table file again as the bytes the
# whole-run benchmark compares every run with.
#   cmake -DPROGRAM=... -DT1=... -DT2=... -DNAME=... -DOUTPUT_DIR=... -P system_call_floor.cmake
# writes ${OUTPUT_DIR}/${NAME}.doc and ${OUTPUT_DIR}/${NAME}.h.
#
# Every record goes out in one write that ends with its CR, and the LF owed
# behind the last one in a write of its own. A prompt is written without its
# CR: the line stays open for the answer. Where a prompt ends is where a run
# whose answers stop short ends its output, so the dialog is run once more
# for each answer left off.
set(run_directory ${OUTPUT_DIR}/${NAME}_run)
file(REMOVE_RECURSE ${run_directory})
file(MAKE_DIRECTORY ${run_directory})
set(answer_lines ${T1} ${T2} 4 1 "")

function(run_dialog answers output expect_success)
  file(REMOVE ${run_directory}/VAPTABV30.DOC)
  file(WRITE ${run_directory}/answers "${answers}")
  execute_process(COMMAND ${PROGRAM}
                  WORKING_DIRECTORY ${run_directory}
                  INPUT_FILE ${run_directory}/answers
                  OUTPUT_FILE ${output}
                  ERROR_VARIABLE ignored
                  RESULT_VARIABLE status)
  if(expect_success AND NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ended with ${status} for the table from ${T1} to ${T2}")
  endif()
  if(NOT expect_success AND status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ended with 0 without all its answers (${answers})")
  endif()
endfunction()

# The answers ended where a prompt ends: the byte counts of the short runs.
set(answers "")
set(prompt_ends "")
foreach(line IN LISTS answer_lines)
  run_dialog("${answers}" ${run_directory}/short.out FALSE)
  file(SIZE ${run_directory}/short.out size)
  list(APPEND prompt_ends ${size})
  file(READ ${run_directory}/short.out short_output HEX)
  list(APPEND short_outputs "${short_output}")
  string(APPEND answers "${line}\n")
endforeach()
run_dialog("${answers}" ${run_directory}/dialog.out TRUE)
file(COPY_FILE ${run_directory}/VAPTABV30.DOC ${OUTPUT_DIR}/${NAME}.doc)

file(READ ${run_directory}/dialog.out dialog HEX)
foreach(short_output IN LISTS short_outputs)
  string(LENGTH "${short_output}" chars)
  string(SUBSTRING "${dialog}" 0 ${chars} head)
  if(NOT head STREQUAL short_output)
    message(FATAL_ERROR "a run of ${PROGRAM} without all its answers wrote other bytes than the whole dialog")
  endif()
endforeach()

# Sets `${sizes_var}` to the sizes of the writes of the hex bytes: one up to
# each CR, cut again at each of `cuts` inside it, and the rest. Sets
# `${cut_writes_var}` to the number of writes before each cut that falls
# inside a record.
function(write_sizes hex cuts sizes_var cut_writes_var)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\1 " pairs "${hex}")
  # Each pair takes three characters, so "0d " only matches a whole CR.
  string(REPLACE "0d " "0d ;" records "${pairs}")
  set(sizes "")
  set(cut_writes "")
  set(start 0)
  foreach(record IN LISTS records)
    string(LENGTH "${record}" chars)
    math(EXPR end "${start} + ${chars} / 3")
    foreach(cut IN LISTS cuts)
      if(cut GREATER start AND cut LESS end)
        math(EXPR size "${cut} - ${start}")
        list(APPEND sizes ${size})
        list(LENGTH sizes writes)
        list(APPEND cut_writes ${writes})
        set(start ${cut})
      endif()
    endforeach()
    math(EXPR size "${end} - ${start}")
    if(size GREATER 0)
      list(APPEND sizes ${size})
    endif()
    set(start ${end})
  endforeach()
  set(${sizes_var} ${sizes} PARENT_SCOPE)
  set(${cut_writes_var} ${cut_writes} PARENT_SCOPE)
endfunction()

function(c_bytes hex result_var)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REPEAT "0x..," 16 sixteen_bytes)
  string(REGEX REPLACE "(${sixteen_bytes})" "\\1\n  " bytes "${bytes}")
  set(${result_var} "${bytes}" PARENT_SCOPE)
endfunction()

function(c_numbers numbers result_var)
  string(REPLACE ";" ", " text "${numbers}")
  set(${result_var} "${text}" PARENT_SCOPE)
endfunction()

write_sizes("${dialog}" "${prompt_ends}" dialog_writes prompt_writes)
list(LENGTH prompt_writes prompts)
if(prompts LESS 1)
  message(FATAL_ERROR "no prompt found in the dialog of ${PROGRAM}")
endif()
list(GET prompt_writes 0 first_prompt)
list(GET prompt_writes -1 last_prompt)
file(READ ${OUTPUT_DIR}/${NAME}.doc table HEX)
write_sizes("${table}" "" table_writes no_cuts)

c_bytes("${dialog}" dialog_bytes)
c_bytes("${table}" table_bytes)
c_numbers("${dialog_writes}" dialog_sizes)
c_numbers("${table_writes}" table_sizes)
file(WRITE ${OUTPUT_DIR}/${NAME}.h
     "/* The program's writes for the table from ${T1} to ${T2} degrees C, generated. */\n"
     "/* The dialog's standard output, written in the pieces of dialog_writes. */\n"
     "static const unsigned char dialog_output[] = {\n  ${dialog_bytes}\n};\n"
     "static const unsigned short dialog_writes[] = {${dialog_sizes}};\n"
     "/* The writes before the first prompt's answer and before the last one's. */\n"
     "enum { writes_before_first_answer = ${first_prompt}, writes_before_last_answer = ${last_prompt} };\n"
     "/* The table file, written in the pieces of table_writes. */\n"
     "static const unsigned char table_file[] = {\n  ${table_bytes}\n};\n"
     "static const unsigned short table_writes[] = {${table_sizes}};\n")
file(REMOVE_RECURSE ${run_directory})
