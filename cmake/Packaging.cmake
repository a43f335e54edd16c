# What a release ships, and how CPack packs it: a zip for Windows hosts, and on Linux the
# Debian packages libi18nres1, libi18nres-dev and i18nres.
include(GNUInstallDirs)

set(I18NRES_MAINTAINER "The i18nres developers <i18nres@example.org>"
    CACHE STRING "The maintainer named in the Debian packages")

set(licences ${PROJECT_BINARY_DIR}/licences)
# The documents go into the zip and into a plain install on Linux; the Debian packages
# carry Debian's own (see below), as CPack installs their components only.
if(WIN32)
  set(documents runtime)
else()
  set(documents documents)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT ${documents})
# The README's links lead here.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        COMPONENT ${documents} FILES_MATCHING PATTERN "*.md")
if(WIN32)
  # Everything under one folder: the DLLs and the checker, headers, import libraries, and
  # the documents, with GNU libiconv's licence and the very source it was built from.
  # What the DLL and the checker hold of others' work, with each licence's text as Debian
  # records it for the package the work was built from.
  string(REPLACE "_" "-" mingw_arch "${CMAKE_SYSTEM_PROCESSOR}")
  if(mingw_arch STREQUAL "i686")
    set(mingw_dev mingw-w64-i686-dev)
  else()
    set(mingw_dev mingw-w64-x86-64-dev)
  endif()
  foreach(notice GCC:gcc-mingw-w64-base MINGW:${mingw_dev} CLI11:libcli11-dev
                 JSON:nlohmann-json3-dev)
    string(REPLACE ":" ";" notice "${notice}")
    list(GET notice 0 name)
    list(GET notice 1 package)
    set(copyright /usr/share/doc/${package}/copyright)
    if(NOT EXISTS ${copyright})
      message(FATAL_ERROR "${copyright} is missing: apt-get install ${package}")
    endif()
    file(READ ${copyright} NOTICE_${name})
  endforeach()
  # Of GCC's copyright file, what covers the runtime the binaries hold (libgcc, libstdc++):
  # its copyright statement and terms, and the runtime library exception, whose GPL-3 text
  # follows it. Not the parts on what no binary here holds (Ada, D, libffi, Go...).
  function(i18nres_between text first last out)
    string(FIND "${text}" "${first}" from)
    string(FIND "${text}" "${last}" to)
    if(from EQUAL -1 OR to EQUAL -1 OR to LESS from)
      message(FATAL_ERROR "a licence file has no \"${first}\" before \"${last}\"")
    endif()
    string(LENGTH "${last}" length)
    math(EXPR length "${to} + ${length} - ${from}")
    string(SUBSTRING "${text}" ${from} ${length} part)
    set(${out} "${part}" PARENT_SCOPE)
  endfunction()
  i18nres_between("${NOTICE_GCC}" "GCC is Copyright (C)" "version 3 of this\nlicense in `/usr/share/common-licenses/GPL-3'." gcc_terms)
  i18nres_between("${NOTICE_GCC}" "The following runtime libraries are licensed"
                  " - libstdc++-v3\n" gcc_runtimes)
  i18nres_between("${NOTICE_GCC}" "GCC RUNTIME LIBRARY EXCEPTION"
                  "requirements of the license of GCC.\n" gcc_exception)
  string(REPLACE "On Debian GNU/Linux systems, the complete text of the GNU General\nPublic License is in `/usr/share/common-licenses/GPL', version 3 of this\nlicense in `/usr/share/common-licenses/GPL-3'."
         "The text of the GNU General Public License, version 3, is the last part of this file."
         gcc_terms "${gcc_terms}")
  set(NOTICE_GCC "${gcc_terms}\n\n${gcc_runtimes}   (libgcc, and libstdc++ in i18nres.dll and i18nres.exe, are what\n   the binaries here hold.)\n\n${gcc_exception}")
  file(READ ${LIBICONV_SOURCE_DIR}/LICENSE node_iconv_licence)
  i18nres_between("${node_iconv_licence}" "Copyright (c) 2013, Ben Noordhuis"
                  "PERFORMANCE OF THIS SOFTWARE." NOTICE_ISC)
  file(READ /usr/share/common-licenses/GPL-3 NOTICE_GPL3)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/third-party-notices.txt.in
                 ${licences}/THIRD-PARTY-NOTICES.txt @ONLY)
  install(FILES ${licences}/THIRD-PARTY-NOTICES.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT ${documents})
  # The C# and Pascal declarations of the DLLs' functions.
  install(FILES ${PROJECT_SOURCE_DIR}/bindings/I18nRes.cs ${PROJECT_SOURCE_DIR}/bindings/i18nres.pas
          DESTINATION bindings COMPONENT runtime)
  # The resource directories that the README's examples check, and the example hosts: the
  # C host and the dialog, with its resources.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/res ${PROJECT_SOURCE_DIR}/examples/broken
                    ${PROJECT_SOURCE_DIR}/examples/host ${PROJECT_SOURCE_DIR}/examples/dialog
          DESTINATION examples COMPONENT runtime)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${I18NRES_WINDOWS})
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
else()
  # Debian wants a copyright file and a changelog in each package's documents.
  set(packages runtime libi18nres1 development libi18nres-dev tools i18nres)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE mit)
  string(REGEX REPLACE "\n\n" "\n .\n" mit "${mit}")
  string(REGEX REPLACE "\n([^ \n])" "\n \\1" mit "${mit}")
  # The year of the newest release that CHANGELOG.md dates, never the build's: two builds
  # of one release, in any year, give the same copyright (Multi-Arch: same packages of one
  # version must agree).
  file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md i18nres_releases
       REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\] - [0-9]+-" LIMIT_COUNT 1)
  string(REGEX REPLACE "^.* - ([0-9]+)-.*$" "\\1" i18nres_year "${i18nres_releases}")
  set(i18nres_years 2026)
  if(i18nres_year GREATER 2026)
    set(i18nres_years 2026-${i18nres_year})
  endif()
  string(CONCAT ours "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
           "Upstream-Name: i18nres\n\nFiles: *\nCopyright: ${i18nres_years} The i18nres developers\n"
           "License: Expat\n ${mit}\n")
  file(WRITE ${licences}/copyright "${ours}")
  # The checker has CLI11 and nlohmann-json compiled in: their notices as Debian records
  # them, each licence's text from the package the headers came from.
  function(i18nres_debian_licence copyright licence out)
    if(NOT EXISTS ${copyright})
      message(FATAL_ERROR "${copyright} is missing: apt-get install the package it belongs to")
    endif()
    file(READ ${copyright} text)
    string(FIND "${text}" "\n\nLicense: ${licence}\n " at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${copyright} holds no text of the licence ${licence}")
    endif()
    math(EXPR at "${at} + 2")
    string(SUBSTRING "${text}" ${at} -1 text)
    string(FIND "${text}" "\n\n" end)
    string(SUBSTRING "${text}" 0 ${end} text)
    set(${out} "${text}" PARENT_SCOPE)
  endfunction()
  i18nres_debian_licence(/usr/share/doc/libcli11-dev/copyright BSD-3-clause cli11)
  i18nres_debian_licence(/usr/share/doc/nlohmann-json3-dev/copyright Expat json)
  string(REPLACE "License: Expat" "License: Expat-nlohmann-json" json "${json}")
  # They are not in this source tree, so no Files paragraph names them: the header says
  # what the binary compiles in, and their licences stand alone.
  string(CONCAT compiled_in "Comment: /usr/bin/i18nres also holds, compiled in from the headers of\n"
         " Debian's packages: CLI11 (libcli11-dev), Copyright 2017-2020 University of\n"
         " Cincinnati, developed by Henry Schreiner under NSF AWARD 1414736, under the\n"
         " BSD-3-clause licence below; and nlohmann-json (nlohmann-json3-dev), Copyright\n"
         " 2013-2022 Niels Lohmann, 2009 Florian Loitsch, 2008-2009 Bjoern Hoehrmann,\n"
         " under the Expat-nlohmann-json licence below.\n\nFiles: *\n")
  string(REPLACE "\n\nFiles: *\n" "\n${compiled_in}" tools "${ours}")
  file(WRITE ${licences}/tools/copyright "${tools}\n${cli11}\n\n${json}\n")
  # The Debian changelog tells what CHANGELOG.md tells, each release dated from its heading.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.py
                          ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${I18NRES_MAINTAINER}
                          ${licences}/changelog
                  COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
  find_program(GZIP gzip REQUIRED)
  execute_process(COMMAND ${GZIP} -9nf ${licences}/changelog COMMAND_ERROR_IS_FATAL ANY)
  # Only the Debian packages carry these (EXCLUDE_FROM_ALL: CPack installs each component
  # on its own); a plain install has the documents of the "documents" component instead.
  while(packages)
    list(POP_FRONT packages component package)
    set(copyright ${licences}/copyright)
    if(component STREQUAL "tools")
      set(copyright ${licences}/tools/copyright)
    endif()
    install(FILES ${copyright} ${licences}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component}
            EXCLUDE_FROM_ALL)
    string(TOUPPER ${component} upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
  endwhile()
  # The checker's package carries the README and docs/, which its manual page names: every
  # finding explained, and the round trip through gettext.
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/i18nres
          COMPONENT tools EXCLUDE_FROM_ALL)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/i18nres/docs
          COMPONENT tools EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.md" PATTERN images EXCLUDE)
  file(READ ${licences}/tools/copyright notices)
  if(NOT I18NRES_ICONV STREQUAL "system")
    string(APPEND notices "\nFiles: lib/i18nres/libiconv.so.2\n"
           "Copyright: ${LIBICONV_COPYRIGHT}\n"
           "License: LGPL-2+\n"
           "Comment: GNU libiconv 1.14, built from libiconv/iconv-3.0.1.tgz by the\n"
           " CMakeLists.txt beside it; the licence's text is COPYING.LIB, beside this file.\n"
           " Its support/localcharset.c, localcharset.h and config.h are node-iconv's,\n"
           " under the ISC licence, which that tarball's package/LICENSE gives.\n")
  endif()
  file(WRITE ${licences}/THIRD-PARTY-NOTICES.txt "${notices}")
  install(FILES ${licences}/THIRD-PARTY-NOTICES.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT ${documents})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL runtime development tools)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${I18NRES_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The debugging symbols of each package in a -dbgsym package of its own, as Debian
  # ships them; the packages themselves are stripped.
  set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  # Dependents take any later release of the same ABI, not only this one.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libi18nres1 (= ${PROJECT_VERSION})")
  # The first line is the synopsis; CPack indents the rest and marks the empty lines. An
  # empty summary keeps CPack from putting one line more in front of each.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
  set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "localised texts in GB2312 for host programs
i18nres reads the lang_<language>.properties files of a resource
directory, keeps their texts in memory and hands out a fresh copy of
any text, converted from the files' UTF-8 to GB2312, with one fallback
language.

This package holds the shared library.")
  set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "localised texts in GB2312 for host programs - development files
i18nres reads the lang_<language>.properties files of a resource
directory and hands out their texts in GB2312.

This package holds the C and C++ headers, the pkg-config file and the
CMake package for building against the library.")
  set(CPACK_DEBIAN_TOOLS_DESCRIPTION "checker and fixer for i18nres resource directories
i18nres loads a resource directory exactly as the i18nres library does
and says what the library passes over and how to fix it. It rewrites
the mistakes that have one right answer, exports the languages to
gettext PO files and imports translations back.")
  # The shared library's package has ldconfig run by a trigger, as Debian does it.
  file(WRITE ${licences}/triggers "activate-noawait ldconfig\n")
  # A symbols file, made from the table of exports, so that a dependent needs the release
  # that first had the exports it uses: each names the release that added it.
  file(READ ${I18NRES_EXPORT_LISTS}/symbols lines)
  set(symbols "libi18nres.so.${PROJECT_VERSION_MAJOR} libi18nres1 #MINVER#\n")
  string(APPEND symbols "* Build-Depends-Package: libi18nres-dev\n${lines}")
  file(WRITE ${licences}/symbols "${symbols}")
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${licences}/triggers ${licences}/symbols)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The library and what builds against it install beside another architecture's
  # (cmake/DebianPackages.cmake writes the field, which CPack does not know).
  set(CPACK_I18NRES_MULTIARCH_SAME libi18nres1 libi18nres-dev)
endif()
# The bundled libiconv's licence and source (the Debian packages use the C library's iconv).
if(NOT I18NRES_ICONV STREQUAL "system")
  # libiconv 1.14 is under the GNU Library General Public License, version 2 or later.
  find_file(I18NRES_LGPL_TEXT LGPL-2 PATHS /usr/share/common-licenses NO_CMAKE_FIND_ROOT_PATH
            NO_DEFAULT_PATH)
  if(NOT I18NRES_LGPL_TEXT)
    message(FATAL_ERROR "the text of the LGPL version 2 is not in /usr/share/common-licenses")
  endif()
  configure_file(${I18NRES_LGPL_TEXT} ${licences}/COPYING.LIB COPYONLY)
  install(FILES ${licences}/COPYING.LIB DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT ${documents})
  # The LGPL counts the scripts that build the library as part of its source: the folder
  # that builds it, version resource included, rebuilds it from the tarball beside it.
  install(FILES ${I18NRES_ICONV_SOURCE_TARBALL} ${PROJECT_SOURCE_DIR}/cmake/libiconv/CMakeLists.txt
                ${PROJECT_SOURCE_DIR}/cmake/libiconv/CMakePresets.json
                ${PROJECT_SOURCE_DIR}/cmake/libiconv/libiconv-2.rc
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/libiconv COMPONENT ${documents})
endif()
# The source release, i18nres-<version>.tar.gz: the files git tracks, and nothing that a
# build or an earlier release left in the tree. It builds the bundled libiconv from the
# npm package that cmake/Libiconv.cmake names, by version and by its sha512.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
# CPack matches the patterns against absolute paths: the folders are named from the source
# tree's own root, so that a checkout under a folder named build (as Debian's sbuild makes,
# /build/...) still ships its files. (Each pattern is written once more into CPack's own
# file, so its backslashes are doubled; so are those that quote the root's own characters.)
string(REGEX REPLACE "([.+*?^$()|])" "\\\\\\\\\\1" i18nres_root "${PROJECT_SOURCE_DIR}")
string(REPLACE "[" "\\\\[" i18nres_root "${i18nres_root}")
string(REPLACE "]" "\\\\]" i18nres_root "${i18nres_root}")
set(CPACK_SOURCE_IGNORE_FILES "^${i18nres_root}/\\\\.git/" "^${i18nres_root}/build/"
                              "/_CPack_Packages/" "\\\\.deb$" "\\\\.ddeb$" "\\\\.zip$"
                              "\\\\.tar\\\\.gz$" "SHA256SUMS$" "^${i18nres_root}/compile_commands\\\\.json$")
set(CPACK_I18NRES_SOURCE_DIR ${PROJECT_SOURCE_DIR})
# The build that the checksums file is named for.
if(WIN32)
  set(CPACK_I18NRES_BUILD ${I18NRES_WINDOWS})
else()
  find_program(DPKG dpkg)
  set(CPACK_I18NRES_BUILD debian)
  if(DPKG)
    execute_process(COMMAND ${DPKG} --print-architecture OUTPUT_VARIABLE architecture
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(CPACK_I18NRES_BUILD debian-${architecture})
  endif()
endif()
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/SourceFiles.cmake)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The i18nres developers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
# The zip's files are stripped as they are packed; the Debian packages are stripped as
# their -dbgsym packages are split off, which needs them whole.
if(WIN32)
  set(CPACK_STRIP_FILES ON)
endif()
if(WIN32)
  # The binaries as linked, for a debugger: a -debug.zip beside the zip.
  set(CPACK_I18NRES_UNSTRIPPED ${PROJECT_BINARY_DIR}/i18nres.dll ${PROJECT_BINARY_DIR}/i18nres.exe)
  if(NOT I18NRES_ICONV STREQUAL "system")
    list(APPEND CPACK_I18NRES_UNSTRIPPED ${PROJECT_BINARY_DIR}/libiconv-2.dll)
  endif()
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebugZip.cmake
                               ${PROJECT_SOURCE_DIR}/cmake/WriteChecksums.cmake)
else()
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianPackages.cmake
                               ${PROJECT_SOURCE_DIR}/cmake/WriteChecksums.cmake)
endif()
include(CPack)

# The NuGet package, I18nRes.<version>.nupkg, from the win64 build: both zips' DLLs (the
# win32 zip from its build, which I18NRES_NUGET_WIN32_ZIP names), the C# binding and the
# documents. cmake --build --preset win64 --target nuget
if(WIN32 AND I18NRES_WINDOWS STREQUAL "win64" AND NOT I18NRES_ICONV STREQUAL "system")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/nuget/I18nRes.nuspec.in
                 ${PROJECT_BINARY_DIR}/I18nRes.nuspec @ONLY)
  find_program(NUGET nuget)
  find_program(PYTHON3 python3)
  if(NUGET AND PYTHON3)
    set(I18NRES_NUPKG ${PROJECT_BINARY_DIR}/I18nRes.${PROJECT_VERSION}.nupkg)
    add_custom_target(nuget
      COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP --config CPackConfig.cmake
      COMMAND ${CMAKE_COMMAND} -DWIN32_ZIP=${I18NRES_NUGET_WIN32_ZIP}
              -DWIN64_ZIP=${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}-win64.zip
              -DSOURCE=${PROJECT_SOURCE_DIR} -DNUSPEC=${PROJECT_BINARY_DIR}/I18nRes.nuspec
              -DOUTPUT=${I18NRES_NUPKG} -DNUGET=${NUGET} -DPYTHON3=${PYTHON3}
              -P ${PROJECT_SOURCE_DIR}/cmake/NuGetPackage.cmake
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
    add_dependencies(nuget i18nres i18nres_iconv)
    if(TARGET i18nres_cli)
      add_dependencies(nuget i18nres_cli)
    endif()
  endif()
endif()
