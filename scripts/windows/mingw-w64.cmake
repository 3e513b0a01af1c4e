# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 toolchain (posix threads, so that
# std::thread and std::mutex exist). Used by the SDK script and by the program's Windows build.
# VAJH_WINDOWS_PREFIX (the SDK's install folder) is searched for libraries, headers and packages;
# programs are always the build machine's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)
set(CMAKE_AR ${mingw_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw_triple}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT VAJH_WINDOWS_PREFIX AND DEFINED ENV{VAJH_WINDOWS_PREFIX})
  set(VAJH_WINDOWS_PREFIX "$ENV{VAJH_WINDOWS_PREFIX}")
endif()
# try_compile projects see the toolchain file again but not the cache: pass the prefix on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VAJH_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} ${VAJH_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
