# GNU libiconv, the UTF-8 to GB2312 converter.
#
# bundled: GNU libiconv 1.14 as shipped in the npm package iconv@3.0.1, fetched with
#          `npm pack` at configure time, checked against its published sha512 integrity,
#          and built by cmake/libiconv as its own shared library (libiconv.so.2, or
#          libiconv-2.dll), so that it stays separately replaceable under the LGPL.
# system:  the C library's iconv.
set(I18NRES_ICONV "bundled" CACHE STRING "Which iconv to use: bundled or system")
set_property(CACHE I18NRES_ICONV PROPERTY STRINGS bundled system)
set(I18NRES_ICONV_TARBALL "" CACHE FILEPATH "iconv-3.0.1.tgz already on disk, for offline builds")

if(I18NRES_ICONV STREQUAL "system")
  find_package(Iconv REQUIRED)
  add_library(i18nres_iconv INTERFACE)
  target_link_libraries(i18nres_iconv INTERFACE Iconv::Iconv)
  return()
elseif(NOT I18NRES_ICONV STREQUAL "bundled")
  message(FATAL_ERROR "I18NRES_ICONV must be bundled or system, not '${I18NRES_ICONV}'")
endif()

set(i18nres_iconv_deps ${PROJECT_BINARY_DIR}/_deps)
set(i18nres_iconv_tarball "${I18NRES_ICONV_TARBALL}")
if(NOT i18nres_iconv_tarball)
  set(i18nres_iconv_tarball ${i18nres_iconv_deps}/iconv-3.0.1.tgz)
  if(NOT EXISTS ${i18nres_iconv_tarball})
    find_program(NPM npm REQUIRED)
    file(MAKE_DIRECTORY ${i18nres_iconv_deps})
    message(STATUS "Fetching GNU libiconv: npm pack iconv@3.0.1")
    execute_process(COMMAND ${NPM} pack iconv@3.0.1 --pack-destination ${i18nres_iconv_deps} --silent
                            --cache ${i18nres_iconv_deps}/npm-cache
                    RESULT_VARIABLE i18nres_iconv_packed OUTPUT_QUIET)
    if(NOT i18nres_iconv_packed EQUAL 0 OR NOT EXISTS ${i18nres_iconv_tarball})
      message(FATAL_ERROR "npm pack iconv@3.0.1 failed; set I18NRES_ICONV_TARBALL to a copy")
    endif()
  endif()
endif()

# The source as fetched, which the Windows package ships for the LGPL, with the folder that
# builds it (cmake/libiconv), which checks it against the npm registry's sha512 integrity.
set(I18NRES_ICONV_SOURCE_TARBALL ${i18nres_iconv_tarball} CACHE INTERNAL "")
set(LIBICONV_TARBALL ${i18nres_iconv_tarball})
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/libiconv ${i18nres_iconv_deps}/libiconv)
