# Checks the DLL's export and import tables:
# cmake -DOBJDUMP=objdump -DLIBRARY=i18nres.dll -DPLATFORM=win32|win64 -DTABLE=src/exports.txt
#       -P this
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/Exports.cmake)
i18nres_read_exports(${TABLE})
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)

# The export table: "[ N] name" rows under the ordinal/name table, with ordinal base 1.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)+" table "${dump}")
string(REGEX MATCHALL "\\[ *([0-9]+)\\] ([^\n]+)" rows "${table}")
set(exports)
foreach(row IN LISTS rows)
  string(REGEX REPLACE "\\[ *([0-9]+)\\] ([^\n]+)" "\\1" index "${row}")
  string(REGEX REPLACE "\\[ *([0-9]+)\\] ([^\n]+)" "\\2" name "${row}")
  math(EXPR ordinal "${index} + 1")
  list(APPEND exports "${ordinal}=${name}")
endforeach()
# Sorted by ordinal as numbers, not as strings ("10=" before "2=").
list(SORT exports COMPARE NATURAL)
set(expected)
foreach(name IN LISTS I18NRES_EXPORTS)
  if(PLATFORM STREQUAL "win64")  # one calling convention, no decoration
    list(APPEND expected "${I18NRES_${name}_ORDINAL}=${name}")
  else()
    i18nres_decorated(${name} decorated)
    list(APPEND expected "${I18NRES_${name}_ORDINAL}=${decorated}")
  endif()
endforeach()
if(NOT exports STREQUAL expected)
  message(FATAL_ERROR "exports are [${exports}], expected [${expected}]")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${dump}")
list(TRANSFORM dlls REPLACE "DLL Name: " "")
list(SORT dlls)
# libiconv-2.dll is bound at first use from the DLL's own folder, never imported: Windows
# would look for an import along the host's search order.
if(NOT dlls STREQUAL "KERNEL32.dll;msvcrt.dll")
  message(FATAL_ERROR "imports from [${dlls}], expected KERNEL32.dll, msvcrt.dll")
endif()
