# What both Windows builds share: Debian's MinGW-w64 for I18NRES_MINGW_TRIPLET (posix
# threads variant, which GoogleTest needs for std::mutex), and Wine to run the results.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${I18NRES_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${I18NRES_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${I18NRES_MINGW_TRIPLET}-windres)
set(CMAKE_DLLTOOL ${I18NRES_MINGW_TRIPLET}-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${I18NRES_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ (and, in the programs, winpthread) linked in, so that the binaries need
# only Windows' own DLLs and libiconv-2.dll; src/ links the DLL with the win32 threads
# variant of the same compiler, without winpthreads.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Wine runs 32-bit and, with wine64, 64-bit programs alike.
find_program(WINE wine)
if(WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE})
endif()
