# cmake -DLINK_DEF=... -DDEF=... -DDLLTOOL=... -DDLL=talvero.dll -DIMPLIB=... -P ImportLibrary.cmake
#
# The 32-bit DLL exports its stdcall functions under their plain names, but a
# caller compiled against the header still refers to NAME@N. The import
# library therefore keeps the decorated symbols and imports the plain names
# (dlltool --kill-at). The linker's definition file ("NAME = NAME@N @ord")
# becomes the shipped talvero.def ("NAME@N @ord"), from which the import
# library is made; for other callers' tools (lib /def) it says the same.
cmake_minimum_required(VERSION 3.22)
file(STRINGS "${LINK_DEF}" lines)
set(text "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^([ \t]+)[A-Za-z_][A-Za-z0-9_]* = ([A-Za-z_][A-Za-z0-9_]*@[0-9]+)" "\\1\\2" line "${line}")
  string(APPEND text "${line}\n")
endforeach()
file(WRITE "${DEF}" "LIBRARY talvero.dll\n${text}")
execute_process(COMMAND "${DLLTOOL}" --kill-at -d "${DEF}" -D talvero.dll -l "${IMPLIB}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} could not make ${IMPLIB}")
endif()
