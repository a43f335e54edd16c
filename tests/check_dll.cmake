# Checks the DLL's export and import tables:
# cmake -DOBJDUMP=objdump -DLIBRARY=i18nres.dll -DPLATFORM=win32|win64 -P this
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
list(SORT exports)
if(PLATFORM STREQUAL "win64")  # one calling convention, no decoration
  set(expected 1=clearI18nResources 2=getI18nRes 3=loadI18nResource 4=loadI18nResources
               5=freeI18nRes 6=setI18nResEncoding 7=getI18nResW 8=freeI18nResW
               9=getI18nResVersion)
else()
  set(expected 1=_clearI18nResources@0 2=_getI18nRes@12 3=_loadI18nResource@8
               4=_loadI18nResources@4 5=_freeI18nRes@4 6=_setI18nResEncoding@4
               7=_getI18nResW@12 8=_freeI18nResW@4 9=_getI18nResVersion@0)
endif()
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
