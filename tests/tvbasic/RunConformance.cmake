# Runs one conformance program through `rhxsimu --run` and compares what it
# prints with the golden files beside it:
#   NAME.out  standard output (required)
#   NAME.err  standard error; when present the run must exit with 1, else 0
#   NAME.args more arguments for rhxsimu (optional; paths relative to the program's folder)
#   NAME.rc   the exit status expected instead (optional)
#   NAME.lib  a BASIC source (path relative to the program's folder) that
#             `tvctl lib` makes into a library first; the run gets the library
#             after the program (optional)
# When a golden file differs, the output the run gave is written beside it as
# NAME.out.new, NAME.err.new or NAME.rc.new: diff it with the golden file, and
# move it over the golden file to accept it. A run that matches removes the
# .new files left by an earlier failure. (.new files are git-ignored.)
# Variables: RHXSIMU, TVCTL, WORK_DIR, PROGRAM, EXPECTED_OUT, EXPECTED_ERR.
string(REGEX REPLACE "\\.out$" "" stem "${EXPECTED_OUT}")
set(extra "")
if(EXISTS ${stem}.args)
  file(STRINGS ${stem}.args extra)
  separate_arguments(extra UNIX_COMMAND "${extra}")
endif()
get_filename_component(program_dir ${PROGRAM} DIRECTORY)
if(EXISTS ${stem}.lib)
  file(STRINGS ${stem}.lib lib_source)
  get_filename_component(lib_name ${stem} NAME)
  file(MAKE_DIRECTORY ${WORK_DIR})
  set(library ${WORK_DIR}/${lib_name}.tvb)
  file(REMOVE ${library})
  execute_process(COMMAND ${TVCTL} lib ${program_dir}/${lib_source} ${library}
    OUTPUT_VARIABLE lib_out ERROR_VARIABLE lib_out RESULT_VARIABLE lib_rc)
  if(NOT lib_rc EQUAL 0)
    message(FATAL_ERROR "tvctl lib ${lib_source} failed (${lib_rc}): ${lib_out}")
  endif()
  list(APPEND extra ${library})
endif()
execute_process(
  COMMAND ${RHXSIMU} --virtual-time --timeout 20 --run ${PROGRAM} ${extra}
  WORKING_DIRECTORY ${program_dir}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ ${EXPECTED_OUT} want_out)
set(want_rc 0)
set(want_err "")
if(EXISTS ${EXPECTED_ERR})
  file(READ ${EXPECTED_ERR} want_err)
  set(want_rc 1)
endif()
if(EXISTS ${stem}.rc)
  file(STRINGS ${stem}.rc want_rc)
endif()

# Compares what the run gave with what a golden file holds; on a difference
# says so and writes what the run gave to GOLDEN.new, else removes GOLDEN.new.
set(failed FALSE)
function(compare what golden got want)
  if(got STREQUAL want)
    file(REMOVE ${golden}.new)
    return()
  endif()
  file(WRITE ${golden}.new "${got}")
  message("--- ${what} differs\n--- expected:\n${want}--- got:\n${got}"
    "--- written to ${golden}.new\n")
  set(failed TRUE PARENT_SCOPE)
endfunction()
compare("standard output" ${EXPECTED_OUT} "${out}" "${want_out}")
compare("standard error" ${EXPECTED_ERR} "${err}" "${want_err}")
# Without NAME.rc the status follows from NAME.err; NAME.rc.new is written
# when the status is not the one that the files, once accepted, give.
set(implied_rc 0)
if(EXISTS ${EXPECTED_ERR} OR EXISTS ${EXPECTED_ERR}.new)
  set(implied_rc 1)
endif()
if(NOT EXISTS ${stem}.rc AND rc STREQUAL implied_rc)
  file(REMOVE ${stem}.rc.new)
  if(NOT rc STREQUAL want_rc)
    message("--- exit status ${rc}, expected ${want_rc}")
    set(failed TRUE)
  endif()
else()
  set(rc_golden "")
  if(EXISTS ${stem}.rc)
    set(rc_golden "${want_rc}\n")
  endif()
  compare("exit status" ${stem}.rc "${rc}\n" "${rc_golden}")
endif()
if(failed)
  message(FATAL_ERROR "conformance program ${PROGRAM} failed; "
    "to accept its output, move each .new file over its golden file")
endif()
