# Run by CPack before it packs the source release: leaves in the staged tree only what git
# tracks, so that nothing a build, an editor or an earlier release left in the source tree
# is shipped. From a tree that git does not know (an unpacked release), all of it stays.
if(NOT DEFINED CPACK_INSTALLED_DIRECTORIES)
  return()  # a binary package
endif()
find_program(GIT git)
if(NOT GIT)
  return()
endif()
execute_process(COMMAND ${GIT} -c core.quotepath=off -C ${CPACK_I18NRES_SOURCE_DIR} ls-files
                OUTPUT_VARIABLE tracked RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0)
  return()
endif()
string(REPLACE "\n" ";" tracked "${tracked}")
set(staged_root ${CPACK_TEMPORARY_DIRECTORY})
file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE ${staged_root} ${staged_root}/*)
foreach(file IN LISTS staged)
  list(FIND tracked "${file}" at)
  if(at EQUAL -1)
    file(REMOVE ${staged_root}/${file})
  endif()
endforeach()
