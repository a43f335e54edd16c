# Runs the checker and the console test on a Wine console, which script(1) gives them:
# cmake -DSCRIPT= -DWINE= -DCLI= -DTESTS= -DFIXTURES= -P console_utf8.cmake
string(ASCII 27 escape)
# Runs a command line on a console; out is what it showed, without the terminal's controls.
function(on_console out)
  string(JOIN " " command ${ARGN})
  execute_process(COMMAND ${SCRIPT} -qec "${command}" /dev/null INPUT_FILE /dev/null
                  OUTPUT_VARIABLE output RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${command} failed (${result}):\n${output}")
  endif()
  string(REGEX REPLACE "${escape}\\[[0-9;?]*[A-Za-z]" "" output "${output}")
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# get --utf8 writes 确定 as those two characters, not as the bytes of another code page.
on_console(shown ${WINE} ${CLI} get --utf8 ${FIXTURES} zh_CN ok)
if(NOT shown MATCHES "确定")
  message(FATAL_ERROR "the console shows [${shown}], not 确定")
endif()

set(ENV{I18NRES_CONSOLE} 1)
on_console(shown ${WINE} ${TESTS} --gtest_filter=StandardOutput.*)
