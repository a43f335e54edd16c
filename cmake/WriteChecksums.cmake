# Run by CPack once the packages are made: writes their checksums beside them, one line per
# package in the form sha256sum -c reads, in a file named for the build, so that the
# checksums of every build can stand side by side on one release page:
# i18nres-<version>-win32.SHA256SUMS, -win64, -debian-<architecture>, and -source.
set(lines "")
# CPACK_I18NRES_CHECKSUMMED: what an earlier post-build script made beside them.
foreach(package IN LISTS CPACK_PACKAGE_FILES CPACK_I18NRES_CHECKSUMMED)
  file(SHA256 ${package} sum)
  get_filename_component(name ${package} NAME)
  string(APPEND lines "${sum}  ${name}\n")
endforeach()
set(build ${CPACK_I18NRES_BUILD})
if(DEFINED CPACK_INSTALLED_DIRECTORIES)
  set(build source)
endif()
# The packages are made in CPack's own folder and then copied, as they are, to this one.
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${build}.SHA256SUMS
     "${lines}")
