# Cross-builds the 64-bit Windows DLL with MinGW-w64, and runs the results under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(I18NRES_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
