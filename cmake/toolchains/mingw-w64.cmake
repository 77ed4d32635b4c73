# Cross-compiles for Windows with Debian's MinGW-w64, for the processor that
# the including file sets. The -posix thread model has std::mutex, which
# GoogleTest needs; -static leaves no runtime DLL to ship beside the programs.
set(CMAKE_SYSTEM_NAME Windows)
set(triple ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)

set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

# Libraries built for Windows (libjpeg, GoogleTest, Qt) are found under the
# prefixes listed in MORVELANT_WINDOWS_PREFIXES, never on the build machine.
# The list is kept in the cache, for the runs the build itself starts.
if(DEFINED ENV{MORVELANT_WINDOWS_PREFIXES})
  set(MORVELANT_WINDOWS_PREFIXES "$ENV{MORVELANT_WINDOWS_PREFIXES}" CACHE STRING
      "Folders holding the libraries built for Windows" FORCE)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${MORVELANT_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
