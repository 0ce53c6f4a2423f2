# Build helpers shared by every folder.

# Adds each immediate child folder of DIR that has a CMakeLists.txt, in name
# order, so a new subsystem folder joins the build without touching its parent.
function(talvero_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# talvero_add_test(NAME SOURCES src... [LIBS lib...])
# A GoogleTest program registered with CTest. Tests run in their own working
# directory under the build tree, since the library reads from the current
# directory.
function(talvero_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} talvero_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${workdir})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${workdir} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# talvero_add_sample_use(TARGET): the target reads the generated sample
# catalogue and loads the built library: TALVERO_RUN_DIR (holding
# TALVERO_IT), TALVERO_SAMPLE_DIR (the catalogue itself) and TALVERO_BIN_DIR
# (libtalvero.so and the programs) are defined for it, and both are built
# before it.
function(talvero_add_sample_use target)
  target_compile_definitions(${target} PRIVATE TALVERO_RUN_DIR="${TALVERO_RUN_DIR}"
                             TALVERO_SAMPLE_DIR="${TALVERO_SAMPLE_DIR}" TALVERO_BIN_DIR="${TALVERO_BIN_DIR}")
  add_dependencies(${target} sample_catalogue talvero)
endfunction()

# talvero_add_qt_test(NAME SOURCES src... LIBS lib... [SAMPLE])
# A Qt Test program of the desktop program or its core, run headless
# (offscreen) in its own working directory. The shared fixtures of
# tests/app/shell and the test's own folder are on its include path. SAMPLE:
# it runs on the generated sample catalogue with the built library (see
# talvero_add_sample_use).
function(talvero_add_qt_test name)
  cmake_parse_arguments(T "SAMPLE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/shell ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  if(T_SAMPLE)
    talvero_add_sample_use(${name})
  endif()
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${workdir})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${workdir})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
