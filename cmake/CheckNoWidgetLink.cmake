# cmake -DEXECUTABLE=file -P CheckNoWidgetLink.cmake
#
# Fails when the executable needs Qt Widgets or Qt Print Support at run time
# (directly or through another library).
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES "${EXECUTABLE}"
     RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
set(problems "")
foreach(lib IN LISTS resolved unresolved)
  if(lib MATCHES "Qt[0-9]*(Widgets|PrintSupport)")
    string(APPEND problems "  ${lib}\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${EXECUTABLE} needs what it must not:\n${problems}")
endif()
list(LENGTH resolved count)
message(STATUS "${EXECUTABLE}: ${count} libraries, none of Qt Widgets or Qt Print Support")
