# Checks RunConformance.cmake on programs whose golden files are wrong on purpose:
# a failing run writes what it gave beside each golden file that differs (and
# only those), accepting the .new files makes the run pass, and a passing run
# removes .new files left from before.
# Variables: RHXSIMU, TVCTL, RUNNER (RunConformance.cmake), WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(problems "")

# Runs NAME.bas in WORK_DIR against its golden files; sets rc in the caller.
function(run name)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DRHXSIMU=${RHXSIMU} -DTVCTL=${TVCTL} -DWORK_DIR=${WORK_DIR}/work
      -DPROGRAM=${WORK_DIR}/${name}.bas -DEXPECTED_OUT=${WORK_DIR}/${name}.out
      -DEXPECTED_ERR=${WORK_DIR}/${name}.err -P ${RUNNER}
    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE result)
  set(rc ${result} PARENT_SCOPE)
endfunction()

function(problem text)
  set(problems "${problems}${text}\n" PARENT_SCOPE)
endfunction()

# Which of NAME.out.new, NAME.err.new, NAME.rc.new are there.
function(new_files name out_var)
  set(found "")
  foreach(kind out err rc)
    if(EXISTS ${WORK_DIR}/${name}.${kind}.new)
      list(APPEND found ${kind})
    endif()
  endforeach()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

# Runs NAME, which must fail leaving exactly the .new files of kinds, then
# accepts them and runs it again, which must pass and leave none.
function(check name kinds)
  run(${name})
  if(rc EQUAL 0)
    problem("${name}: passed against a wrong golden file")
  endif()
  new_files(${name} found)
  if(NOT found STREQUAL kinds)
    problem("${name}: .new files [${found}], expected [${kinds}]")
  endif()
  foreach(kind IN LISTS found)
    file(RENAME ${WORK_DIR}/${name}.${kind}.new ${WORK_DIR}/${name}.${kind})
  endforeach()
  run(${name})
  new_files(${name} found)
  if(NOT rc EQUAL 0 OR NOT found STREQUAL "")
    problem("${name}: after accepting, exit ${rc} and .new files [${found}]")
  endif()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

# Standard output differs.
file(WRITE ${WORK_DIR}/prints.bas "PRINT \"hi\"\n")
file(WRITE ${WORK_DIR}/prints.out "bye\n")
check(prints "out")
file(READ ${WORK_DIR}/prints.out accepted)
if(NOT accepted STREQUAL "hi\n")
  problem("prints: accepted output [${accepted}]")
endif()

# A compile error nobody expected: its message, and no status of its own, since
# an accepted NAME.err says the run exits with 1.
file(WRITE ${WORK_DIR}/fails.bas "PRINT 1\nabcdefghijklmnopqrstu = 5\n")
file(WRITE ${WORK_DIR}/fails.out "")
check(fails "err")

# A status file that says otherwise.
file(WRITE ${WORK_DIR}/status.bas "PRINT \"ok\"\n")
file(WRITE ${WORK_DIR}/status.out "ok\n")
file(WRITE ${WORK_DIR}/status.rc "1\n")
check(status "rc")

# What an earlier failure left goes once the run passes.
file(WRITE ${WORK_DIR}/prints.out.new "bye\n")
run(prints)
new_files(prints found)
if(NOT rc EQUAL 0 OR NOT found STREQUAL "")
  problem("prints again: exit ${rc} and .new files [${found}]")
endif()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
