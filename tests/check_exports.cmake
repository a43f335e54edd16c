# Checks that a shared library exports exactly the C API's table:
# cmake -DNM=nm -DLIBRARY=lib -DTABLE=src/exports.txt -P this
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/Exports.cmake)
i18nres_read_exports(${TABLE})
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE listing
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
set(expected ${I18NRES_EXPORTS})
list(SORT expected)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exports are [${names}], expected [${expected}]")
endif()
