# MSVC's toolchain as clang-cl and lld-link stand in for it, for a CMake consumer of the
# Windows package: -DCLANG_CL= -DLLD_LINK= -DMSVC_TARGET= (i686-pc-windows-msvc, ...).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${CLANG_CL})
set(CMAKE_C_COMPILER_TARGET ${MSVC_TARGET})
set(CMAKE_LINKER ${LLD_LINK})
# There is no C runtime here to link CMake's test program against.
set(CMAKE_C_COMPILER_WORKS ON)
set(CMAKE_C_FLAGS_INIT "/GS-")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
