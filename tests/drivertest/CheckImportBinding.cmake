# The bench binds the driver library's functions when it starts: with a
# library that lacks one of them it must not start at all, and with the
# whole library it must. Run with -DPROGRAM=<bench> -DLACKING_DIRS=<dirs>,
# each dir holding a library named like the real one and named after the
# function that library lacks.
set(ENV{QT_QPA_PLATFORM} offscreen)

# The whole library: the bench starts and runs until it is stopped.
execute_process(COMMAND ${PROGRAM} TIMEOUT 3 RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "the bench did not run with the whole library: exit ${rc}\n${err}")
endif()

foreach(dir ${LACKING_DIRS})
  get_filename_component(function ${dir} NAME)
  set(ENV{LD_LIBRARY_PATH} ${dir})
  execute_process(COMMAND ${PROGRAM} TIMEOUT 10 RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc MATCHES "^[0-9]+$" OR rc EQUAL 0)
    message(FATAL_ERROR "the bench started with a library lacking ${function} (${rc})")
  endif()
  if(NOT err MATCHES "${function}")
    message(FATAL_ERROR "the bench without ${function} ended (${rc}) without naming it:\n${err}")
  endif()
  message(STATUS "without ${function}: ${err}")
endforeach()
