# The C API's one table, src/exports.txt, read, and every list of exports made from it.
# Included by the build and by the test scripts (cmake -P), which check against the same rows.

# Reads table into the caller's scope: I18NRES_EXPORTS, the names in ordinal order, and for
# each name I18NRES_<name>_ORDINAL, _BYTES (its stdcall argument bytes), _SINCE (the
# release that added it) and _DECLARATION (its C declaration, without calling convention).
# A row that does not read, an ordinal out of turn, or argument bytes that are not four
# for each parameter of the declaration stops the caller.
function(i18nres_read_exports table)
  file(STRINGS ${table} rows REGEX "^[^#]")
  set(names)
  set(next 1)
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^([0-9]+) \\| ([A-Za-z][A-Za-z0-9]*) \\| ([0-9]+) \\| ([0-9]+\\.[0-9]+\\.[0-9]+) \\| (.+)$")
      message(FATAL_ERROR "${table}: a row that does not read: '${row}'")
    endif()
    set(ordinal ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    set(bytes ${CMAKE_MATCH_3})
    set(since ${CMAKE_MATCH_4})
    set(declaration "${CMAKE_MATCH_5}")
    if(NOT ordinal EQUAL next)
      message(FATAL_ERROR "${table}: ${name} has ordinal ${ordinal}, where ${next} is next")
    endif()
    if(NOT declaration MATCHES "^[^(]*[ *]${name}\\(([^)]*)\\)$")
      message(FATAL_ERROR "${table}: the declaration of ${name} does not declare it")
    endif()
    # Every parameter is a pointer or an int: four bytes each on the 32-bit stack.
    set(parameters "${CMAKE_MATCH_1}")
    if(parameters STREQUAL "void")
      set(count 0)
    else()
      string(REGEX MATCHALL "," commas "${parameters}")
      list(LENGTH commas count)
      math(EXPR count "${count} + 1")
    endif()
    math(EXPR stack "4 * ${count}")
    if(NOT bytes EQUAL stack)
      message(FATAL_ERROR "${table}: ${name} takes ${count} arguments, ${stack} bytes, not ${bytes}")
    endif()
    list(APPEND names ${name})
    set(I18NRES_${name}_ORDINAL ${ordinal} PARENT_SCOPE)
    set(I18NRES_${name}_BYTES ${bytes} PARENT_SCOPE)
    set(I18NRES_${name}_SINCE ${since} PARENT_SCOPE)
    set(I18NRES_${name}_DECLARATION "${declaration}" PARENT_SCOPE)
    math(EXPR next "${next} + 1")
  endforeach()
  set(I18NRES_EXPORTS ${names} PARENT_SCOPE)
endfunction()

# The name under which the 32-bit DLL exports name: stdcall's decoration.
function(i18nres_decorated name out)
  set(${out} "_${name}@${I18NRES_${name}_BYTES}" PARENT_SCOPE)
endfunction()

# Writes content to file, leaving it untouched (and its time) when it holds that already.
function(i18nres_write_if_changed file content)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${file} "${content}")
endfunction()

# Makes every list of exports from table in directory: the two DLLs' .def files, the
# import library's .def, the Linux version script, the MSVC import library's stubs, the
# Debian symbols lines, and a C header for the test hosts that bind at run time.
function(i18nres_write_export_lists table directory)
  i18nres_read_exports(${table})
  set(made "made from src/exports.txt by cmake/Exports.cmake")
  set(def32 "; The 32-bit DLL's exports (${made}): decorated stdcall names at fixed ordinals,\n; and no undecorated alias.\nLIBRARY i18nres.dll\nEXPORTS\n")
  set(def64 "; The 64-bit DLL (${made}): x64 has one calling convention and no decoration, so\n; each function is exported by its plain name, at the ordinal it has in the 32-bit DLL.\nLIBRARY i18nres.dll\nEXPORTS\n")
  set(import "; The import library's definitions, for GNU dlltool and for LLVM's llvm-dlltool alike:
; i686-w64-mingw32-dlltool -d i18nres.def -l libi18nres.a, or llvm-dlltool -m i386 with the
; same arguments. Each function twice:
; - \"_getI18nRes@12 @2\" imports the DLL's export _getI18nRes@12 (by name; the ordinal is
;   the DLL's own), under the symbol that each tool makes of the name;
; - \"getI18nRes@12 == _getI18nRes@12\" gives a host's call to the stdcall function
;   getI18nRes@12 that export: GNU dlltool as an import of its own, llvm-dlltool as an
;   alias of the line above, which LLVM's linker (lld) follows and GNU ld does not.
LIBRARY i18nres.dll
EXPORTS
")
  set(map "/* The C API, and nothing else (${made}). */\n{\n  global:\n")
  set(stubs "/* The functions as i18nres.dll exports them (${made}), compiled by clang-cl
   for the MSVC import library i18nres.lib only: MSVC's dllexport of a stdcall C function
   gives exactly the decorated names _getI18nRes@12 and so on, and the import library made
   from it carries the SafeSEH marker that MSVC linkers want. Nothing here is ever run. */
typedef unsigned short i18nres_char16;
")
  set(symbols "")
  set(header "/* Every export, for the test hosts that bind to i18nres.dll at run time (${made}). */
#ifndef I18NRES_TESTS_EXPORTS_H
#define I18NRES_TESTS_EXPORTS_H
")
  set(entries "")
  set(each "")
  foreach(name IN LISTS I18NRES_EXPORTS)
    set(ordinal ${I18NRES_${name}_ORDINAL})
    set(bytes ${I18NRES_${name}_BYTES})
    i18nres_decorated(${name} decorated)
    string(APPEND def32 "  ${decorated} = ${name}@${bytes} @${ordinal}\n")
    string(APPEND def64 "  ${name} @${ordinal}\n")
    string(APPEND import "  ${decorated} @${ordinal}\n  ${name}@${bytes} == ${decorated}\n")
    string(APPEND map "    ${name};\n")
    string(APPEND symbols " ${name}@Base ${I18NRES_${name}_SINCE}\n")
    # A stub's body: nothing for void, else a zero of its type.
    string(REGEX REPLACE "^(.*[ *])${name}\\((.*)\\)$" "\\1__stdcall ${name}(\\2)" stub
                         "${I18NRES_${name}_DECLARATION}")
    if(stub MATCHES "^void ")
      string(APPEND stubs "__declspec(dllexport) ${stub} {}\n")
    else()
      string(APPEND stubs "__declspec(dllexport) ${stub} { return 0; }\n")
    endif()
    string(APPEND entries "#define I18NRES_ORDINAL_${name} ${ordinal}\n")
    string(APPEND entries "#define I18NRES_ENTRY_${name} I18NRES_NAME(${name}, ${bytes})\n")
    string(APPEND each " X(${name}, ${ordinal})")
  endforeach()
  string(APPEND map "  local:\n    *;\n};\n")
  list(LENGTH I18NRES_EXPORTS count)
  string(APPEND header "
#ifdef _WIN64
#define I18NRES_NAME(name, bytes) #name
#else
#define I18NRES_NAME(name, bytes) \"_\" #name \"@\" #bytes
#endif

#define I18NRES_EXPORT_COUNT ${count}
${entries}
/* X(name, ordinal) for every export, in ordinal order. */
#define I18NRES_FOR_EACH_EXPORT(X)${each}

#endif
")
  file(MAKE_DIRECTORY ${directory})
  i18nres_write_if_changed(${directory}/i18nres.def "${def32}")
  i18nres_write_if_changed(${directory}/i18nres64.def "${def64}")
  i18nres_write_if_changed(${directory}/i18nres-import.def "${import}")
  i18nres_write_if_changed(${directory}/i18nres.map "${map}")
  i18nres_write_if_changed(${directory}/msvc_import.c "${stubs}")
  i18nres_write_if_changed(${directory}/symbols "${symbols}")
  i18nres_write_if_changed(${directory}/i18nres_exports.h "${header}")
endfunction()
