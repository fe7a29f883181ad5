# Cross-compiling for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The .exe is linked statically, so it needs nothing but the system DLLs; ctest runs
# the Windows test programs through wine when wine is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(XO_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix thread model: std::thread and friends work, as the standard asks.
set(CMAKE_C_COMPILER ${XO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${XO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${XO_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW sysroot only, never from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${XO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread inside the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Warnings are errors in this build too (a -D on the command line still wins).
set(XO_WERROR ON CACHE BOOL "Treat warnings as errors")

# ctest (and test discovery) runs the .exe files under wine, when it is there.
find_program(XO_WINE NAMES wine)
if(XO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${XO_WINE})
endif()
