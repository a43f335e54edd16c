# What a release ships, and how CPack packs it: a zip for Windows hosts, and on Linux the
# Debian packages libi18nres1, libi18nres-dev and i18nres.
include(GNUInstallDirs)

set(I18NRES_MAINTAINER "The i18nres developers <i18nres@example.org>"
    CACHE STRING "The maintainer named in the Debian packages")

set(licences ${PROJECT_BINARY_DIR}/licences)
if(WIN32)
  # Everything under one folder: the DLLs and the checker, headers, import libraries, and
  # the documents, with GNU libiconv's licence and the very source it was built from.
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
                ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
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
  configure_file(${PROJECT_SOURCE_DIR}/cmake/third-party-notices.txt.in
                 ${licences}/THIRD-PARTY-NOTICES.txt @ONLY)
  install(FILES ${licences}/THIRD-PARTY-NOTICES.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT runtime)
  # The resource directories that the README's examples check.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/res ${PROJECT_SOURCE_DIR}/examples/broken
          DESTINATION examples COMPONENT runtime)
  # The README's links lead here.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
          COMPONENT runtime FILES_MATCHING PATTERN "*.md")
  if(NOT I18NRES_ICONV STREQUAL "system")
    # libiconv 1.14 is under the GNU Library General Public License, version 2 or later.
    find_file(I18NRES_LGPL_TEXT LGPL-2 PATHS /usr/share/common-licenses NO_CMAKE_FIND_ROOT_PATH
              NO_DEFAULT_PATH)
    if(NOT I18NRES_LGPL_TEXT)
      message(FATAL_ERROR "the text of the LGPL version 2 is not in /usr/share/common-licenses")
    endif()
    configure_file(${I18NRES_LGPL_TEXT} ${licences}/COPYING.LIB COPYONLY)
    # The LGPL counts the scripts that build the library as part of its source.
    install(FILES ${licences}/COPYING.LIB ${I18NRES_ICONV_SOURCE_TARBALL}
                  ${PROJECT_SOURCE_DIR}/cmake/Libiconv.cmake
            DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
  endif()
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
  # The build's date, or SOURCE_DATE_EPOCH's where it is set, so that a rebuild of a
  # release gives the same packages.
  string(TIMESTAMP i18nres_year "%Y" UTC)
  string(TIMESTAMP i18nres_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(i18nres_years 2026)
  if(i18nres_year GREATER 2026)
    set(i18nres_years 2026-${i18nres_year})
  endif()
  file(WRITE ${licences}/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: i18nres\n\nFiles: *\nCopyright: ${i18nres_years} The i18nres developers\n"
       "License: Expat\n ${mit}\n")
  file(WRITE ${licences}/changelog
       "i18nres (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
       "  * Release ${PROJECT_VERSION}.\n\n"
       " -- ${I18NRES_MAINTAINER}  ${i18nres_date}\n")
  find_program(GZIP gzip REQUIRED)
  execute_process(COMMAND ${GZIP} -9nf ${licences}/changelog COMMAND_ERROR_IS_FATAL ANY)
  while(packages)
    list(POP_FRONT packages component package)
    install(FILES ${licences}/copyright ${licences}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
    string(TOUPPER ${component} upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
  endwhile()

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL runtime development tools)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${I18NRES_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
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
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${licences}/triggers)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The i18nres developers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/WriteChecksums.cmake)
include(CPack)
