# Fails unless the library's dynamic symbol table defines exactly the 15
# driver functions. Run with -DLIBRARY=<file> -DNM=<nm>.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(found "")
foreach(line ${lines})
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ ]+)$")
    set(name ${CMAKE_MATCH_1})
    if(NOT name MATCHES "^(_init|_fini|__bss_start|_edata|_end)$")
      list(APPEND found ${name})
    endif()
  endif()
endforeach()
list(SORT found)
set(expected TVX_CalibrationDate TVX_CreateProbe TVX_Firmware TVX_Model TVX_ProbeName TVX_ReadAxisField
    TVX_ReadBattery TVX_ReadTemperature TVX_ReadTotalField TVX_RemoveProbe TVX_SerialNumber
    TVX_SetAutoOffTime TVX_SetFilter TVX_SetFrequency TVX_SetTimeout)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported: ${found}\nexpected: ${expected}")
endif()
message(STATUS "15 exports, nothing else")
