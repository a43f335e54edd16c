# Installs the build into one prefix, moves the prefix, and builds and runs the consumer
# against the moved install through pkg-config alone, as a user who unpacked it elsewhere.
# cmake -DBUILD= -DSOURCE= -DWORK= -DCC= -DPKG_CONFIG= -DBUNDLED=ON|OFF -P check_relocated.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/first
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${WORK}/first ${WORK}/moved)
# The bundled libiconv stays out of the dynamic linker's search path.
file(GLOB_RECURSE shadowing ${WORK}/moved/lib/libiconv* ${WORK}/moved/lib/*/libiconv*)
file(GLOB_RECURSE private ${WORK}/moved/lib/i18nres/libiconv.so.2)
list(FILTER shadowing EXCLUDE REGEX "/i18nres/")
if(shadowing OR (BUNDLED AND NOT private))
  message(FATAL_ERROR "libiconv installed as [${shadowing}], not only as lib/i18nres/libiconv.so.2")
endif()
execute_process(COMMAND ${WORK}/moved/bin/i18nres list ${SOURCE}/tests/fixtures/res
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE pc ${WORK}/moved/*/i18nres.pc)
get_filename_component(pcdir "${pc}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pcdir})
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs i18nres OUTPUT_VARIABLE flags
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT flags MATCHES "${WORK}/moved/" OR flags MATCHES "/first")
  message(FATAL_ERROR "pkg-config gives [${flags}] for the install moved to ${WORK}/moved")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
string(REGEX MATCH "-L([^ ;]+)" _ "${flags}")
execute_process(COMMAND ${CC} ${SOURCE}/tests/consumer/consumer.c ${flags} -Wl,-rpath,${CMAKE_MATCH_1}
                        -o ${WORK}/consumer COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${WORK}/consumer ${SOURCE}/tests/fixtures/res RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the consumer built against the moved install failed: ${result}")
endif()
