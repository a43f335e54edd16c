# Checks that a shared library exports exactly the C API: cmake -DNM=nm -DLIBRARY=lib -P this
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE listing
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
set(expected clearI18nResources freeI18nRes freeI18nResW getI18nRes getI18nResVersion
             getI18nResW loadI18nResource loadI18nResources setI18nResEncoding)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exports are [${names}], expected [${expected}]")
endif()
