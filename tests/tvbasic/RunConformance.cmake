# Runs one conformance program through `rhxsimu --run` and compares what it
# prints with the golden files beside it:
#   NAME.out  standard output (required)
#   NAME.err  standard error; when present the run must exit with 1, else 0
# Variables: RHXSIMU, PROGRAM, EXPECTED_OUT, EXPECTED_ERR.
execute_process(
  COMMAND ${RHXSIMU} --run ${PROGRAM} --virtual-time --timeout 20
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ ${EXPECTED_OUT} want_out)
set(want_rc 0)
set(want_err "")
if(EXISTS ${EXPECTED_ERR})
  file(READ ${EXPECTED_ERR} want_err)
  set(want_rc 1)
endif()
set(failed FALSE)
if(NOT out STREQUAL want_out)
  message("--- standard output differs\n--- expected:\n${want_out}--- got:\n${out}")
  set(failed TRUE)
endif()
if(NOT err STREQUAL want_err)
  message("--- standard error differs\n--- expected:\n${want_err}--- got:\n${err}")
  set(failed TRUE)
endif()
if(NOT rc STREQUAL want_rc)
  message("--- exit status ${rc}, expected ${want_rc}")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "conformance program ${PROGRAM} failed")
endif()
