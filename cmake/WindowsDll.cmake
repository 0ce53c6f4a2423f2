# The Windows build (scripts/build-windows): the library as talvero.dll and
# the C program that checks it under Wine. The Linux-only parts (tests, the
# tools, the desktop program) are not part of it.
set(TALVERO_BIN_DIR ${PROJECT_BINARY_DIR}/bin)
# The toolchain file's code-generation options (SSE2 arithmetic on 32-bit).
add_compile_options(${TALVERO_TARGET_OPTIONS})
add_subdirectory(${PROJECT_SOURCE_DIR}/engine ${PROJECT_BINARY_DIR}/engine)
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/engine/windows/caller ${PROJECT_BINARY_DIR}/caller)
