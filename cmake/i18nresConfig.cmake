# The i18nres package for find_package: the imported target i18nres::i18nres.
include("${CMAKE_CURRENT_LIST_DIR}/i18nresTargets.cmake")

if(WIN32)
  get_filename_component(_i18nres_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
  # MSVC's linkers (link, and lld-link behind clang-cl) take the MSVC import library:
  # the MinGW one lacks the SafeSEH marker that they ask of 32-bit code.
  if(MSVC AND EXISTS "${_i18nres_prefix}/lib/i18nres.lib")
    set_target_properties(i18nres::i18nres PROPERTIES
                          IMPORTED_IMPLIB_RELEASE "${_i18nres_prefix}/lib/i18nres.lib")
  endif()
  # The bundled libiconv-2.dll, which i18nres.dll needs at run time and no host links:
  # $<TARGET_RUNTIME_DLLS:host> then names it beside i18nres.dll.
  if(EXISTS "${_i18nres_prefix}/bin/libiconv-2.dll" AND NOT TARGET i18nres::iconv)
    add_library(i18nres::iconv SHARED IMPORTED)
    set_target_properties(i18nres::iconv PROPERTIES
                          IMPORTED_LOCATION "${_i18nres_prefix}/bin/libiconv-2.dll")
    set_property(TARGET i18nres::i18nres APPEND PROPERTY
                 IMPORTED_LINK_DEPENDENT_LIBRARIES i18nres::iconv)
  endif()
  unset(_i18nres_prefix)
endif()
