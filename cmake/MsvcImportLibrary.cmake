# i18nres.lib, the import library for hosts built with MSVC's toolchain (or clang-cl and
# lld-link): made the MSVC way, from an object that clang-cl compiles, because GNU-format
# import libraries lack the SafeSEH marker that x86 MSVC linkers require by default.
find_program(I18NRES_CLANG_CL NAMES clang-cl clang-cl-14)
find_program(I18NRES_LLD_LINK NAMES lld-link lld-link-14)
if(NOT I18NRES_CLANG_CL OR NOT I18NRES_LLD_LINK)
  message(WARNING "clang-cl or lld-link not found (apt-get install clang-tools-14 lld): "
                  "no i18nres.lib for MSVC hosts")
  return()
endif()
set(msvc_dir ${PROJECT_BINARY_DIR}/msvc)
set(I18NRES_MSVC_IMPORT_LIBRARY ${msvc_dir}/i18nres.lib CACHE INTERNAL "")
file(MAKE_DIRECTORY ${msvc_dir})
add_custom_command(
  OUTPUT ${I18NRES_MSVC_IMPORT_LIBRARY}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${msvc_dir}/stub
  # Paths that start with '/' would read as options: the source comes after "--", and the
  # linker works on names relative to the folder it runs in.
  COMMAND ${I18NRES_CLANG_CL} --target=${I18NRES_MSVC_TARGET} /nologo /c /GS-
          /Fomsvc_import.obj -- ${I18NRES_EXPORT_LISTS}/msvc_import.c
  COMMAND ${I18NRES_LLD_LINK} /nologo /dll /noentry /nodefaultlib /machine:${I18NRES_MSVC_MACHINE}
          /out:stub/i18nres.dll /implib:i18nres.lib msvc_import.obj
  WORKING_DIRECTORY ${msvc_dir}
  DEPENDS ${I18NRES_EXPORT_LISTS}/msvc_import.c
  COMMENT "Making the MSVC import library i18nres.lib"
  VERBATIM)
add_custom_target(i18nres_msvc_import ALL DEPENDS ${I18NRES_MSVC_IMPORT_LIBRARY})
install(FILES ${I18NRES_MSVC_IMPORT_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR}
        COMPONENT development)
