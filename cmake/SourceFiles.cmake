# Run by CPack before it packs the source release: leaves in the staged tree only what git
# tracks, so that nothing a build, an editor or an earlier release left in the source tree
# is shipped. From a tree that git does not know (an unpacked release), all of it stays.
# A tracked file that did not reach the staged tree stops the release.
cmake_policy(VERSION 3.25)  # CPack runs this with no policies of its own set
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
  if(NOT file IN_LIST tracked)
    file(REMOVE ${staged_root}/${file})
  endif()
endforeach()
set(missing)
foreach(file IN LISTS tracked)
  if(NOT file STREQUAL "" AND NOT EXISTS ${staged_root}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
list(LENGTH missing count)
if(count GREATER 0)
  list(GET missing 0 first)
  message(FATAL_ERROR "the source release lacks ${count} of the files git tracks, such as "
                      "${first}: CPACK_SOURCE_IGNORE_FILES left them out")
endif()
