# Cross-builds the 32-bit Windows DLL with MinGW-w64, and runs the results under Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(I18NRES_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
