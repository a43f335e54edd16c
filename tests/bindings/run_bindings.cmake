# Compiles the C# and Pascal bindings, rewritten for Linux as the documents say, and runs
# them against the library. (tests/check_api_lists.cmake holds them to the table of exports.)
# cmake -DSOURCE= -DLIBDIR= -DWORK= -DMCS= -DMONO= -DFPC= -P run_bindings.cmake
# Without LIBDIR the installed library serves; without FPC only the C# host is run.
# A binding, in the Linux form, naming the library as library.
function(linux_binding file library out)
  file(READ ${SOURCE}/bindings/${file} code)
  string(REGEX REPLACE "_([A-Za-z0-9]+)@[0-9]+" "\\1" code "${code}")
  string(REPLACE "StdCall" "Cdecl" code "${code}")
  string(REPLACE "stdcall" "cdecl" code "${code}")
  string(REPLACE "i18nres.dll" "${library}" code "${code}")
  set(${out} "${code}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(fixtures ${SOURCE}/tests/fixtures/res)
if(LIBDIR)
  set(ENV{LD_LIBRARY_PATH} ${LIBDIR})
endif()

# C# binds at run time, by the file name that the runtime package has.
linux_binding(I18nRes.cs libi18nres.so.1 csharp)
file(WRITE ${WORK}/I18nRes.cs "${csharp}")
execute_process(COMMAND ${MCS} -nologo -out:${WORK}/host.exe ${WORK}/I18nRes.cs
                        ${SOURCE}/tests/bindings/Program.cs COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${MONO} ${WORK}/host.exe ${fixtures} COMMAND_ERROR_IS_FATAL ANY)
if(NOT FPC)
  return()  # the C# host alone, as with only the runtime package installed
endif()

# Free Pascal links against the library when it builds, through libi18nres.so.
linux_binding(i18nres.pas i18nres pascal)
file(WRITE ${WORK}/i18nres.pas "${pascal}")
file(COPY ${SOURCE}/tests/bindings/program.pas DESTINATION ${WORK})
execute_process(COMMAND ${FPC} -v0 -Fl${LIBDIR} -FU${WORK} -o${WORK}/pascal_host
                        ${WORK}/program.pas COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${WORK}/pascal_host ${fixtures} COMMAND_ERROR_IS_FATAL ANY)
