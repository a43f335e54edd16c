# i18nres_version_resource(target file type description): gives a Windows target a
# VERSIONINFO resource with the project's version.
function(i18nres_version_resource target file type description)
  set(I18NRES_RC_FILE ${file})
  get_filename_component(I18NRES_RC_NAME ${file} NAME_WE)  # i18nres, not the target's name
  set(I18NRES_RC_TYPE ${type})
  set(I18NRES_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
