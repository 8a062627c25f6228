# Runs the game once from a fresh data folder and checks how it ended; with THEN_ARGS it
# then runs again on the same folder (a next start) and that run must end with 0 too.
#   cmake -DEXE=... -DDIR=... -DARGS="a;b" [-DEXPECT_FAIL=1] [-DEXPECT_RC=n] [-DEXPECT_ERR=text]
#         [-DEXPECT_FILE=path] [-DWORKDIR=path] [-DTHEN_ARGS="a;b"] [-DSERVICES=file] -P CliCheck.cmake
# SERVICES: how the desk's stand-in services answer, copied in as the folder's services.json.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
if(SERVICES)
  configure_file(${SERVICES} ${DIR}/services.json COPYONLY)
endif()
if(NOT WORKDIR)
  set(WORKDIR ${DIR})
endif()
execute_process(COMMAND ${EXE} --data-dir ${DIR} ${ARGS}
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT "${EXPECT_RC}" STREQUAL "")
  if(NOT rc EQUAL EXPECT_RC)
    message(FATAL_ERROR "expected exit ${EXPECT_RC}, got ${rc}\n${out}${err}")
  endif()
elseif(EXPECT_FAIL)
  if(rc EQUAL 0)
    message(FATAL_ERROR "expected a non-zero exit, got 0\n${out}${err}")
  endif()
  if(err STREQUAL "" AND out STREQUAL "")
    message(FATAL_ERROR "expected a message explaining the failure")
  endif()
else()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "exit ${rc}\n${out}${err}")
  endif()
endif()
if(NOT "${EXPECT_ERR}" STREQUAL "")
  string(FIND "${err}" "${EXPECT_ERR}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "stderr lacks \"${EXPECT_ERR}\"\n${err}")
  endif()
endif()
if(EXPECT_FILE AND NOT EXISTS ${EXPECT_FILE})
  message(FATAL_ERROR "${EXPECT_FILE} was not written\n${out}${err}")
endif()
if(NOT "${THEN_ARGS}" STREQUAL "")
  execute_process(COMMAND ${EXE} --data-dir ${DIR} ${THEN_ARGS}
    WORKING_DIRECTORY ${WORKDIR}
    RESULT_VARIABLE rc2 OUTPUT_VARIABLE out2 ERROR_VARIABLE err2 TIMEOUT 120)
  if(NOT rc2 EQUAL 0)
    message(FATAL_ERROR "the next start: exit ${rc2}\n${out2}${err2}")
  endif()
endif()
