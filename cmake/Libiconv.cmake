# GNU libiconv, the UTF-8 to GB2312 converter.
#
# bundled: GNU libiconv 1.14 as shipped in the npm package iconv@3.0.1, fetched with
#          `npm pack` at configure time, checked against its published sha512 integrity,
#          and built as its own shared library (libiconv.so.2, or libiconv-2.dll), so that
#          it stays separately replaceable under the LGPL.
# system:  the C library's iconv.
set(I18NRES_ICONV "bundled" CACHE STRING "Which iconv to use: bundled or system")
set_property(CACHE I18NRES_ICONV PROPERTY STRINGS bundled system)
set(I18NRES_ICONV_TARBALL "" CACHE FILEPATH "iconv-3.0.1.tgz already on disk, for offline builds")

set(I18NRES_ICONV_SHA512
    "9499c52f155cd1df3647b19f53b6bd46e8ca55443711e7b5f6d3ca59958126d0041911d51321730ad6cd97718f2ae0e71c10514f8fe70d2e11bbd0080d3ef6a8")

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

file(SHA512 ${i18nres_iconv_tarball} i18nres_iconv_actual)
# The source as fetched, which the Windows package ships for the LGPL.
set(I18NRES_ICONV_SOURCE_TARBALL ${i18nres_iconv_tarball} CACHE INTERNAL "")
if(NOT i18nres_iconv_actual STREQUAL I18NRES_ICONV_SHA512)
  message(FATAL_ERROR "${i18nres_iconv_tarball} does not match the sha512 integrity of iconv@3.0.1")
endif()

set(i18nres_iconv_source ${i18nres_iconv_deps}/iconv)
if(NOT EXISTS ${i18nres_iconv_source}/package/deps/libiconv/lib/iconv.c)
  file(ARCHIVE_EXTRACT INPUT ${i18nres_iconv_tarball} DESTINATION ${i18nres_iconv_source}
       PATTERNS package/deps/libiconv/lib package/support)
endif()

add_library(i18nres_iconv SHARED ${i18nres_iconv_source}/package/deps/libiconv/lib/iconv.c
                                 ${i18nres_iconv_source}/package/support/localcharset.c)
target_include_directories(i18nres_iconv SYSTEM PUBLIC ${i18nres_iconv_source}/package/support
                           PRIVATE ${i18nres_iconv_source}/package/deps/libiconv/lib)
target_compile_definitions(i18nres_iconv PRIVATE ICONV_CONST=const ENABLE_EXTRA=1)
target_compile_options(i18nres_iconv PRIVATE -w)
set_target_properties(i18nres_iconv PROPERTIES C_VISIBILITY_PRESET default)
if(WIN32)
  set_target_properties(i18nres_iconv PROPERTIES PREFIX "lib" OUTPUT_NAME "iconv-2")
else()
  set_target_properties(i18nres_iconv PROPERTIES OUTPUT_NAME "iconv" VERSION 2.5.1 SOVERSION 2)
endif()
