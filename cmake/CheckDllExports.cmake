# cmake -DDLL=talvero.dll -DOBJDUMP=... -DNM=... -DIMPLIB=libtalvero.dll.a
#       -DEXPECTED=exports.expected -DHEADER=talvero.h -DSTDCALL=ON|OFF
#       -P CheckDllExports.cmake
#
# The export table of a Windows build of the library holds exactly the names
# of the committed export lists, undecorated, and the DLL needs no DLL beyond
# the system's. With STDCALL (32-bit), every export is stdcall: the import
# library's decorated name _NAME@N carries N = 4 bytes per argument, every
# argument being an address, as the header declares it and callers count.
cmake_minimum_required(VERSION 3.22)
foreach(var DLL OBJDUMP NM IMPLIB EXPECTED HEADER)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "CheckDllExports: ${var} not given")
  endif()
endforeach()
if(NOT EXISTS "${DLL}")
  message(FATAL_ERROR "${DLL} does not exist: build it with scripts/build-windows")
endif()

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

file(STRINGS "${EXPECTED}" expected)
list(SORT expected)

# ---- export table and imported DLLs --------------------------------------
execute_process(COMMAND ${OBJDUMP} -p "${DLL}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p failed on ${DLL}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${dump}")
set(in_names OFF)
set(exported "")
set(imported_dlls "")
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_names ON)
  elseif(in_names AND line MATCHES "^[ \t]*\\[[ 0-9]+\\] (.+)$")
    list(APPEND exported "${CMAKE_MATCH_1}")
  elseif(in_names)
    set(in_names OFF)
  endif()
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    list(APPEND imported_dlls "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT exported)
if(NOT exported STREQUAL expected)
  set(missing ${expected})
  set(extra ${exported})
  if(exported)
    list(REMOVE_ITEM missing ${exported})
  endif()
  if(expected)
    list(REMOVE_ITEM extra ${expected})
  endif()
  fail("export table differs from engine/*/exports.txt; missing: [${missing}] not listed: [${extra}]")
endif()

# A DLL that ships alone imports only from Windows itself.
set(system_dlls kernel32.dll msvcrt.dll user32.dll gdi32.dll advapi32.dll ntdll.dll)
foreach(dll IN LISTS imported_dlls)
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST system_dlls AND NOT lower MATCHES "^api-ms-win-")
    fail("${DLL} needs ${dll} beside it (link the runtimes statically)")
  endif()
endforeach()

# ---- argument counts -----------------------------------------------------
# From the header: every export's parameter list, every parameter an address.
file(READ "${HEADER}" header)
string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" header "${header}")
string(REPLACE "\n" " " header "${header}")
string(REGEX MATCHALL "TALVERO_API[ ]+void[ ]+TALVERO_CALL[ ]+[A-Za-z_][A-Za-z0-9_]*[ ]*\\([^)]*\\)" prototypes
       "${header}")
set(declared "")
foreach(prototype IN LISTS prototypes)
  string(REGEX MATCH "TALVERO_CALL[ ]+([A-Za-z_][A-Za-z0-9_]*)[ ]*\\(([^)]*)\\)" _ "${prototype}")
  set(name "${CMAKE_MATCH_1}")
  set(parameters "${CMAKE_MATCH_2}")
  string(REPLACE "," ";" parameters "${parameters}")
  list(LENGTH parameters count)
  foreach(parameter IN LISTS parameters)
    if(NOT parameter MATCHES "[*[]")
      fail("${name}: parameter '${parameter}' is not passed by address")
    endif()
  endforeach()
  set(args_${name} ${count})
  list(APPEND declared ${name})
endforeach()
foreach(name IN LISTS expected)
  if(NOT name IN_LIST declared)
    fail("${name} is exported but not declared in ${HEADER}")
  endif()
endforeach()

# Argument counts of the calling frame as existing callers declare them.
set(documented
  GET_INI_CONFIG=2 GET_ARC_VERSION=2 GET_CALCULATION_FANALONE=7 GET_CALCULATION_MULTIFANS=8
  GET_STANDARDS_FANALONE=4 PRESS_DB_CONST=8 POINTS_DB_CONST=11 GET_PCURVES=3 GET_GRAPH_POWER=4
  GET_GRAPH_SOUND=4 GET_GRAPH_RPM=4 GET_GRAPH_ETA=4 GET_CALCULATION_BELT=9 GET_CALCULATION_MULTI_BELT=10
  GET_PRODUCTS=1 GET_ACCESSORY=3 GET_PICTURE=2 GET_PICTURE_NAME=2)
foreach(entry IN LISTS documented)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 count)
  if(DEFINED args_${name} AND NOT args_${name} EQUAL count)
    fail("${name} takes ${count} arguments for its callers, the header declares ${args_${name}}")
  endif()
endforeach()

if(STDCALL)
  execute_process(COMMAND ${NM} "${IMPLIB}" OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${IMPLIB}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
  foreach(line IN LISTS lines)
    # The import thunk of an export: "T _NAME@N"
    if(line MATCHES " T _([A-Za-z_][A-Za-z0-9_]*)@([0-9]+)$")
      set(bytes_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
  endforeach()
  foreach(name IN LISTS expected)
    if(NOT DEFINED bytes_${name})
      fail("${name} is not stdcall: no _${name}@N in ${IMPLIB}")
    elseif(DEFINED args_${name})
      math(EXPR want "4 * ${args_${name}}")
      if(NOT bytes_${name} EQUAL want)
        fail("${name}@${bytes_${name}}: ${args_${name}} address arguments need @${want}")
      endif()
    endif()
  endforeach()
endif()

if(failures)
  message(FATAL_ERROR "${DLL}:\n${failures}")
endif()
list(LENGTH expected n)
message(STATUS "${DLL}: ${n} exports, undecorated; imports ${imported_dlls}")
