# Packs the Windows zip and uses it as a user would: checks its layout, then builds hosts
# against it with MSVC's toolchain (clang-cl, lld-link), with MinGW by hand, and with
# MinGW through CMake's find_package, and runs each under Wine with the package's DLLs.
# cmake -DBUILD= -DSOURCE= -DWORK= -DVERSION= -DCPACK= -DCC= -DTOOLCHAIN= -DWINE=
#       -DCLANG_CL= -DLLD_LINK= -DDLLTOOL= -DOBJDUMP= -DADDR2LINE= -DPLATFORM=win32|win64 -DMSVC_TARGET=
#       -DMSVC_MACHINE=
#       -P check_package.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CPACK} -G ZIP --config ${BUILD}/CPackConfig.cmake
                WORKING_DIRECTORY ${BUILD} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(name i18nres-${VERSION}-${PLATFORM})
# The checksums that the package target writes beside the zips, in a file named for them.
file(SHA256 ${BUILD}/${name}.zip sum)
file(SHA256 ${BUILD}/${name}-debug.zip debug_sum)
file(READ ${BUILD}/${name}.SHA256SUMS sums)
if(NOT sums STREQUAL "${sum}  ${name}.zip\n${debug_sum}  ${name}-debug.zip\n")
  message(FATAL_ERROR "${name}.SHA256SUMS holds [${sums}], not the zips' sums ${sum} ${debug_sum}")
endif()
# The debug zip holds the binaries with their debugging information; the zip's are stripped.
file(ARCHIVE_EXTRACT INPUT ${BUILD}/${name}-debug.zip DESTINATION ${WORK}/debug)
foreach(binary i18nres.dll i18nres.exe libiconv-2.dll)
  execute_process(COMMAND ${OBJDUMP} -h ${WORK}/debug/${name}-debug/bin/${binary}
                  OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
  if(NOT sections MATCHES "\\.debug_info")
    message(FATAL_ERROR "the debug zip's ${binary} has no debugging information")
  endif()
endforeach()
# Each export's code has a source line, as a debugger finds it from the export table alone.
set(debug_dll ${WORK}/debug/${name}-debug/bin/i18nres.dll)
execute_process(COMMAND ${OBJDUMP} -p ${debug_dll} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "ImageBase[ \t]+([0-9a-fA-F]+)" _ "${headers}")
set(image_base ${CMAKE_MATCH_1})
string(REGEX MATCHALL "\+base\[ *[0-9]+\] [0-9a-f]+ Export RVA" rvas "${headers}")
list(LENGTH rvas exports)
if(exports EQUAL 0)
  message(FATAL_ERROR "no export found in the debug zip's i18nres.dll")
endif()
foreach(entry IN LISTS rvas)
  string(REGEX MATCH "\+base\[ *([0-9]+)\] ([0-9a-f]+)" _ "${entry}")
  set(ordinal ${CMAKE_MATCH_1})
  math(EXPR address "0x${image_base} + 0x${CMAKE_MATCH_2}" OUTPUT_FORMAT HEXADECIMAL)
  execute_process(COMMAND ${ADDR2LINE} -e ${debug_dll} ${address} OUTPUT_VARIABLE line
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT line MATCHES "src/c_api\.cpp:[0-9]+")
    message(FATAL_ERROR "ordinal ${ordinal} of the debug zip's i18nres.dll has no source line: ${line}")
  endif()
endforeach()
file(ARCHIVE_EXTRACT INPUT ${BUILD}/${name}.zip DESTINATION ${WORK})
set(package ${WORK}/${name})

foreach(file bin/i18nres.dll bin/libiconv-2.dll bin/i18nres.exe include/i18nres/i18nres.h
             include/i18nres/i18nres.hpp include/i18nres/version.h lib/libi18nres.dll.a
             lib/i18nres.lib lib/i18nres.def lib/cmake/i18nres/i18nresConfig.cmake
             bindings/I18nRes.cs bindings/i18nres.pas
             examples/res/lang_zh_CN.properties examples/broken/lang_en.properties
             examples/host/example_host.c examples/dialog/dialog.c
             examples/dialog/res/lang_zh_TW.properties
             share/doc/i18nres/README.md share/doc/i18nres/CHANGELOG.md share/doc/i18nres/docs/windows.md share/doc/i18nres/LICENSE share/doc/i18nres/COPYING.LIB
             share/doc/i18nres/libiconv/iconv-3.0.1.tgz share/doc/i18nres/libiconv/libiconv-2.rc
             share/doc/i18nres/THIRD-PARTY-NOTICES.txt)
  if(NOT EXISTS ${package}/${file})
    message(FATAL_ERROR "the package lacks ${file}")
  endif()
endforeach()
file(READ ${package}/share/doc/i18nres/THIRD-PARTY-NOTICES.txt notices)
foreach(component "GCC Runtime Library Exception" winpthreads CLI11 nlohmann-json
                  "Library General Public License" "bin/libiconv-2.dll\\) is linked"
                  "GNU GENERAL PUBLIC LICENSE\n *Version 3, 29 June 2007")
  if(NOT notices MATCHES "${component}")
    message(FATAL_ERROR "the third-party notices do not name ${component}")
  endif()
endforeach()
# Nothing on what no binary here holds.
foreach(absent libffi libgnat libphobos "The D front-end")
  if(notices MATCHES "${absent}")
    message(FATAL_ERROR "the third-party notices speak of ${absent}, which no binary holds")
  endif()
endforeach()
foreach(binary i18nres.dll i18nres.exe libiconv-2.dll)
  execute_process(COMMAND ${OBJDUMP} -h ${package}/bin/${binary} OUTPUT_VARIABLE sections
                  COMMAND_ERROR_IS_FATAL ANY)
  if(sections MATCHES "\\.debug_info")
    message(FATAL_ERROR "the zip's ${binary} is not stripped")
  endif()
endforeach()
file(GLOB top RELATIVE ${WORK} ${WORK}/*)
list(REMOVE_ITEM top debug)
if(NOT top STREQUAL name)
  message(FATAL_ERROR "the package should hold one folder, ${name}, not: ${top}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/check_libiconv_source.cmake)

set(fixtures ${SOURCE}/tests/fixtures/res)
function(run_host exe)
  execute_process(COMMAND ${WINE} ${exe} ${ARGN} RESULT_VARIABLE result WORKING_DIRECTORY ${package}/bin)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${exe} failed: ${result}")
  endif()
endfunction()

# MSVC's toolchain. Paths that start with '/' would read as options: names are relative.
file(COPY ${SOURCE}/tests/host/msvc_host.c DESTINATION ${WORK})
execute_process(COMMAND ${CLANG_CL} --target=${MSVC_TARGET} /nologo /c /GS- /Iinclude
                        /DI18NRES_FIXTURES="${fixtures}" /Fo../msvc_host.obj -- ${WORK}/msvc_host.c
                WORKING_DIRECTORY ${package} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${LLD_LINK} /nologo /entry:start /subsystem:console /nodefaultlib
                        /machine:${MSVC_MACHINE} /out:bin/msvc_host.exe ../msvc_host.obj lib/i18nres.lib
                WORKING_DIRECTORY ${package} COMMAND_ERROR_IS_FATAL ANY)
run_host(msvc_host.exe)

# MinGW by hand: -li18nres from the package's lib/.
execute_process(COMMAND ${CC} ${SOURCE}/tests/host/host.c -I${package}/include -L${package}/lib
                        -li18nres -o ${package}/bin/mingw_host.exe COMMAND_ERROR_IS_FATAL ANY)
run_host(mingw_host.exe ${fixtures})

# An import library made from the shipped lib/i18nres.def with dlltool, as another
# toolchain's user would make one.
execute_process(COMMAND ${DLLTOOL} -d ${package}/lib/i18nres.def -l ${WORK}/libfromdef.a
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CC} ${SOURCE}/tests/host/host.c -I${package}/include ${WORK}/libfromdef.a
                        -o ${package}/bin/def_host.exe COMMAND_ERROR_IS_FATAL ANY)
run_host(def_host.exe ${fixtures})
# The same with LLVM's tools: llvm-dlltool's library, linked by clang with lld.
if(LLVM_DLLTOOL AND CLANG)
  if(PLATFORM STREQUAL "win32")
    set(llvm_machine i386)
  else()
    set(llvm_machine i386:x86-64)
  endif()
  execute_process(COMMAND ${LLVM_DLLTOOL} -m ${llvm_machine} -d ${package}/lib/i18nres.def
                          -l ${WORK}/libfromdef-llvm.a COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CC} -dumpmachine OUTPUT_VARIABLE triple
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CC} -print-libgcc-file-name OUTPUT_VARIABLE libgcc
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(libgcc_dir ${libgcc} DIRECTORY)
  execute_process(COMMAND ${CLANG} --target=${triple} -fuse-ld=lld -L${libgcc_dir}
                          ${SOURCE}/tests/host/host.c -I${package}/include
                          ${WORK}/libfromdef-llvm.a -o ${package}/bin/llvm_def_host.exe
                  COMMAND_ERROR_IS_FATAL ANY)
  run_host(llvm_def_host.exe ${fixtures})
else()
  message(STATUS "llvm-dlltool or clang missing: the .def goes untried with LLVM's tools")
endif()

# MinGW with CMake: find_package(i18nres) from the package. (A cross build searches only
# its own root for packages, so the package directory is named.)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/tests/consumer -B ${WORK}/consumer
                        -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
                        -Di18nres_DIR=${package}/lib/cmake/i18nres
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/consumer OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)
file(COPY ${WORK}/consumer/consumer.exe DESTINATION ${package}/bin)
run_host(consumer.exe ${fixtures})

# Deployed through $<TARGET_RUNTIME_DLLS:...> into a folder of its own, a host finds both
# DLLs there and starts.
function(run_deployed folder exe)
  foreach(dll i18nres.dll libiconv-2.dll)
    if(NOT EXISTS ${folder}/${dll})
      message(FATAL_ERROR "CMake did not deploy ${dll} with ${exe}")
    endif()
  endforeach()
  execute_process(COMMAND ${WINE} ${exe} ${ARGN} RESULT_VARIABLE result WORKING_DIRECTORY ${folder})
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${exe}, deployed by CMake, failed: ${result}")
  endif()
endfunction()
run_deployed(${WORK}/consumer/deploy consumer.exe ${fixtures})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${WORK}/consumer --prefix ${WORK}/installed
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
run_deployed(${WORK}/installed/bin consumer.exe ${fixtures})

# MSVC's toolchain through CMake's find_package: it links lib/i18nres.lib.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/tests/consumer_msvc -B ${WORK}/consumer_msvc
                        -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/tests/package/clang-cl.cmake
                        -DCLANG_CL=${CLANG_CL} -DLLD_LINK=${LLD_LINK} -DMSVC_TARGET=${MSVC_TARGET}
                        -DCMAKE_BUILD_TYPE=Release -Di18nres_DIR=${package}/lib/cmake/i18nres
                        -DHOST_SOURCE=${SOURCE}/tests/host/msvc_host.c -DFIXTURES=${fixtures}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/consumer_msvc OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)
run_deployed(${WORK}/consumer_msvc/deploy msvc_consumer.exe)
