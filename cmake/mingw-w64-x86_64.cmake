# Cross toolchain: Debian's MinGW-w64 with the posix thread model.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER   x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER  x86_64-w64-mingw32-windres)
set(CMAKE_AR           /usr/bin/x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/x86_64-w64-mingw32-ranlib CACHE FILEPATH "")

# QUILLMERE_DEPS_PREFIX comes from the command line (or the environment when
# the dependency script builds the libraries themselves).
if(NOT QUILLMERE_DEPS_PREFIX AND DEFINED ENV{QUILLMERE_DEPS_PREFIX})
  set(QUILLMERE_DEPS_PREFIX $ENV{QUILLMERE_DEPS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH ${QUILLMERE_DEPS_PREFIX} /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Debian ships libz.dll.a beside libz.a: the import library must not win.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
