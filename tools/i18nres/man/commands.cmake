# Writes the manual page's own sections for help2man --include: each command with its
# usage, arguments and options (its own --help, so that the page says what the tool says),
# then EXAMPLES and SEE ALSO from examples.man beside this file.
# cmake -DCLI=path/to/i18nres -DOUT=file -P commands.cmake
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
string(FIND "${help}" "Subcommands:\n" at)
string(SUBSTRING "${help}" ${at} -1 help)
string(REGEX MATCHALL "\n  [a-z]+ " commands "${help}")
set(page "[COMMANDS]\nEach command takes --help, which prints what follows for it.\n")
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  execute_process(COMMAND ${CLI} ${command} --help OUTPUT_VARIABLE text
                  COMMAND_ERROR_IS_FATAL ANY)
  # The program's path as it ran here is not the reader's: the name alone.
  string(REGEX REPLACE "Usage: [^ \n]*i18nres " "Usage: i18nres " text "${text}")
  # roff: a backslash is \e, and a line must not start with a dot or an apostrophe.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(APPEND page ".SS \"i18nres ${command}\"\n.nf\n${text}\n.fi\n")
endforeach()
get_filename_component(here ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
file(READ ${here}/examples.man examples)
file(WRITE ${OUT} "${page}\n${examples}")
