# Run by CPack once the Debian packages are made: gives them what Debian's own tools give
# and CPack cannot.
# - Each -dbgsym package: CPack lists its files in md5sums by the absolute paths they had
#   in the build tree, and gives it no documents. Debian's list files by their paths in
#   the package, and point the documents folder at the package whose symbols they hold,
#   which carries the copyright and the changelog.
# - The packages in CPACK_I18NRES_MULTIARCH_SAME (and their -dbgsym packages) are
#   "Multi-Arch: same": they install beside the same package of another architecture.
# - Every package: its modes are Debian's whatever the umask of the build (folders 0755,
#   programs, libraries and scripts 0755, every other file 0644, the .debug files
#   included), and it is compressed as every other one (xz).
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
find_program(DPKG_DEB dpkg-deb REQUIRED)
find_program(TOUCH touch REQUIRED)
find_program(FIND find REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.d?deb$")
    continue()  # the source release, which CPack also makes
  endif()
  get_filename_component(file_name ${package} NAME)
  string(REGEX REPLACE "_.*" "" of "${file_name}")
  string(REGEX REPLACE "-dbgsym$" "" of "${of}")
  get_filename_component(folder ${package} DIRECTORY)
  set(tree ${folder}/package-tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} -R ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(STRINGS ${tree}/DEBIAN/control name REGEX "^Package: ")
  string(REGEX REPLACE "^Package: " "" name "${name}")
  set(changed ${tree}/DEBIAN/control)
  if(of IN_LIST CPACK_I18NRES_MULTIARCH_SAME)
    file(READ ${tree}/DEBIAN/control control)
    string(REGEX REPLACE "\n+$" "\nMulti-Arch: same\n" control "${control}")
    file(WRITE ${tree}/DEBIAN/control "${control}")
  endif()
  if(package MATCHES "\\.ddeb$")
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${of} ${tree}/usr/share/doc/${name} SYMBOLIC)
    # md5sums: every file but the symbolic link, by its path in the package.
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/usr/*)
    list(SORT files)
    set(sums "")
    foreach(file IN LISTS files)
      if(NOT IS_SYMLINK ${tree}/${file})
        file(MD5 ${tree}/${file} sum)
        string(APPEND sums "${sum}  ${file}\n")
      endif()
    endforeach()
    file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
    list(APPEND changed ${tree}/usr/share ${tree}/usr/share/doc ${tree}/usr/share/doc/${name}
         ${tree}/DEBIAN/md5sums)
  endif()
  # Modes as dh_fixperms leaves them, whatever the umask was.
  execute_process(COMMAND ${FIND} ${tree} -type d -exec chmod 0755 {} +
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${FIND} ${tree} -type f -perm /111 -exec chmod 0755 {} +
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${FIND} ${tree} -type f ( ! -perm /111 -o -name *.debug ) -exec
                          chmod 0644 {} + COMMAND_ERROR_IS_FATAL ANY)
  # What changed takes the release's time, as the rest of the package has.
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND ${TOUCH} -h -d @$ENV{SOURCE_DATE_EPOCH} ${changed}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE ${package})
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zxz -b ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
