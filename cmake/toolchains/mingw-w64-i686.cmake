# Cross build of talvero.dll for i686 Windows with Debian's mingw-w64
# (package g++-mingw-w64-i686, posix thread model for std::mutex; winpthread is linked
# in statically, so no DLL ships beside the library).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TALVERO_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TALVERO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALVERO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TALVERO_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TALVERO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# SSE2 arithmetic, as in every other build: x87 code keeps 80-bit intermediates
# and rounds at each store, so the same sources gave other figures (another
# belt drive for the same fan). Callers written in VB6 or Delphi keep the stack
# aligned to 4 bytes only, so functions that need 16-byte alignment realign
# their frame themselves instead of trusting the caller's. (Applied by
# cmake/WindowsDll.cmake, not through the cached CMAKE_<LANG>_FLAGS, so that a
# build folder made before a change here gets it too.)
set(TALVERO_TARGET_OPTIONS -msse2 -mfpmath=sse -mincoming-stack-boundary=2)
