# Runs the example dialog under Wine on a virtual X display, in a Wine prefix of its own in
# code page 1252 with a CJK font linked to the dialog font as Windows links one, reads back
# every control's text (the dialog's --dump, through GetWindowTextW) and compares the
# getI18nResW column with the resource files. With SCREENSHOT it also saves the window.
# cmake -DWINE= -DXVFB_RUN= -DDIALOG= -DRES= -DWORK= [-DSCREENSHOT=file.png] -P run_dialog.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{WINEPREFIX} ${WORK}/prefix)
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
set(ENV{LC_ALL} en_US.UTF-8)
get_filename_component(wine_dir ${WINE} DIRECTORY)
find_program(WINESERVER NAMES wineserver PATHS ${wine_dir} /usr/lib/wine REQUIRED)
execute_process(COMMAND ${WINE} wineboot OUTPUT_QUIET ERROR_QUIET)

# Windows shows characters that the dialog font lacks in a font linked to it; so does Wine.
find_program(FC_MATCH fc-match REQUIRED)
execute_process(COMMAND ${FC_MATCH} -f "%{file}|%{family[0]}" "WenQuanYi Zen Hei"
                OUTPUT_VARIABLE font COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "|" ";" font "${font}")
list(GET font 0 font_file)
list(GET font 1 font_family)
if(NOT font_family STREQUAL "WenQuanYi Zen Hei")
  message(FATAL_ERROR "no CJK font: apt-get install fonts-wqy-zenhei")
endif()
get_filename_component(font_file ${font_file} NAME)
set(link "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink")
foreach(face Tahoma "MS Shell Dlg" "MS Shell Dlg 2")
  execute_process(COMMAND ${WINE} reg add ${link} /v ${face} /t REG_MULTI_SZ
                          /d "${font_file},${font_family}" /f OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(COMMAND ${WINESERVER} -w)

set(dump ${WORK}/controls.txt)
if(SCREENSHOT)
  # Stays up until the controls are read, then a second more for the window to be drawn.
  find_program(IMPORT import REQUIRED)
  execute_process(
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1030x650x24" sh -c
            "\"$0\" explorer /desktop=i18nres,1030x650 \"$1\" \"$2\" --dump \"$3\" --seconds 4 &
             for i in $(seq 60); do [ -s \"$3\" ] && break; sleep 1; done; sleep 1
             \"$4\" -window root \"$5\"; wait"
            ${WINE} ${DIALOG} ${RES} ${dump} ${IMPORT} ${SCREENSHOT}
    RESULT_VARIABLE status)
else()
  execute_process(COMMAND ${XVFB_RUN} -a ${WINE} ${DIALOG} ${RES} --dump ${dump}
                  RESULT_VARIABLE status)
endif()
execute_process(COMMAND ${WINESERVER} -k)
# A prefix takes over a gigabyte; only the dump is read from here on.
file(REMOVE_RECURSE ${WORK}/prefix)
if(NOT status EQUAL 0 OR NOT EXISTS ${dump})
  message(FATAL_ERROR "the example dialog failed (${status})")
endif()

# Each language's texts as its file has them: the lines that begin with "#" hold key=text.
file(GLOB files ${RES}/lang_*.properties)
foreach(path IN LISTS files)
  string(REGEX REPLACE ".*/lang_(.*)\\.properties$" "\\1" language ${path})
  file(STRINGS ${path} entries REGEX "^#[^=]+=" ENCODING UTF-8)
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "^#([^=]+)=(.*)$" _ "${entry}")
    set(text/${language}/${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endforeach()
endforeach()

file(STRINGS ${dump} controls ENCODING UTF-8)
set(wide 0)
set(narrow 0)
foreach(control IN LISTS controls)
  string(REPLACE "\t" ";" control "${control}")
  list(GET control 0 column)
  list(GET control 1 language)
  list(GET control 2 key)
  list(LENGTH control fields)
  set(shown "")
  if(fields GREATER 3)
    list(GET control 3 shown)
  endif()
  if(column STREQUAL "wide")
    math(EXPR wide "${wide} + 1")
    if(NOT DEFINED text/${language}/${key})
      message(FATAL_ERROR "lang_${language}.properties has no ${key}")
    endif()
    if(NOT shown STREQUAL "${text/${language}/${key}}")
      message(FATAL_ERROR "${language} ${key}: Windows shows \"${shown}\", "
                          "the file says \"${text/${language}/${key}}\"")
    endif()
  elseif(column STREQUAL "narrow" AND NOT shown STREQUAL "")
    math(EXPR narrow "${narrow} + 1")
  endif()
endforeach()
if(NOT wide EQUAL 20 OR NOT narrow EQUAL 20)
  message(FATAL_ERROR "read back ${wide} wide and ${narrow} narrow texts, not 20 of each")
endif()
message(STATUS "the 20 texts of getI18nResW show as the files have them")
