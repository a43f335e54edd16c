# Installs the build into a fresh prefix, then configures, builds and runs the consumer:
# cmake -DBUILD=dir -DSOURCE=dir -DWORK=dir -DFIXTURES=dir -P run.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
# A plain install carries the documents and the notices, and none of Debian's folders.
foreach(document README.md LICENSE CHANGELOG.md THIRD-PARTY-NOTICES.txt)
  if(NOT EXISTS ${WORK}/prefix/share/doc/i18nres/${document})
    message(FATAL_ERROR "the install lacks share/doc/i18nres/${document}")
  endif()
endforeach()
file(GLOB debian ${WORK}/prefix/share/doc/libi18nres*)
if(debian)
  message(FATAL_ERROR "a plain install writes the Debian packages' folders: ${debian}")
endif()
# A consumer on CMake before 3.23, which skips the targets' file-set block, still gets the
# include folder.
file(GLOB_RECURSE targets ${WORK}/prefix/*/i18nresTargets.cmake)
file(READ ${targets} exported)
string(REGEX REPLACE "\nif\\(NOT CMAKE_VERSION VERSION_LESS \"3\\.23\\.0\"\\)\n.*\nendif\\(\\)\n" "\n"
       before_3_23 "${exported}")
if(before_3_23 STREQUAL exported OR
   NOT before_3_23 MATCHES "INTERFACE_INCLUDE_DIRECTORIES \"\\\${_IMPORT_PREFIX}/include\"")
  message(FATAL_ERROR "${targets} gives CMake before 3.23 no include folder")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build
                        -DCMAKE_PREFIX_PATH=${WORK}/prefix COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build COMMAND_ERROR_IS_FATAL ANY
                OUTPUT_QUIET)
execute_process(COMMAND ${WORK}/build/consumer ${FIXTURES} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the consumer failed: ${result}")
endif()

# The installed checker starts with no environment at all, and the bundled libiconv comes
# without a development link that could shadow another libiconv.
if(EXISTS ${BUILD}/libiconv.so.2)
  execute_process(COMMAND env -i ${WORK}/prefix/bin/i18nres --version
                  RESULT_VARIABLE result OUTPUT_VARIABLE version)
  if(NOT result EQUAL 0 OR NOT version MATCHES "^i18nres [0-9]+\\.[0-9]+\\.[0-9]+")
    message(FATAL_ERROR "the installed checker does not start: ${result} ${version}")
  endif()
  file(GLOB_RECURSE links ${WORK}/prefix/*/libiconv.so)
  if(links)
    message(FATAL_ERROR "a development link to the bundled libiconv is installed: ${links}")
  endif()
endif()
