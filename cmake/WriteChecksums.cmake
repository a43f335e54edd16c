# Run by CPack once the packages are made: writes SHA256SUMS beside them, one line per
# package in the form sha256sum -c reads.
set(lines "")
# CPACK_I18NRES_CHECKSUMMED: what an earlier post-build script made beside them.
foreach(package IN LISTS CPACK_PACKAGE_FILES CPACK_I18NRES_CHECKSUMMED)
  file(SHA256 ${package} sum)
  get_filename_component(name ${package} NAME)
  string(APPEND lines "${sum}  ${name}\n")
endforeach()
# The packages are made in CPack's own folder and then copied, as they are, to this one.
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${lines}")
