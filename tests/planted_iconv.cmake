# A host that keeps i18nres.dll in plugins\ and loads it by full path gets the genuine
# libiconv-2.dll beside the DLL, or, when there is none, no libiconv at all: never the
# planted copies in the host's own folder, its current folder or on PATH. Where
# plugins\i18nres.dll is a symbolic link, the genuine one beside its target, never a
# planted one beside the link.
# Usage: cmake -DWINE=wine -DHOST=plugin_host.exe -DDLL=i18nres.dll -DICONV=libiconv-2.dll
#              -DPLANTED=planted/libiconv-2.dll -DWORK=folder -P planted_iconv.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/app/plugins ${WORK}/cwd ${WORK}/path ${WORK}/res)
file(COPY ${HOST} ${PLANTED} DESTINATION ${WORK}/app)
file(COPY ${DLL} DESTINATION ${WORK}/app/plugins)
file(COPY ${PLANTED} DESTINATION ${WORK}/cwd)
file(COPY ${PLANTED} DESTINATION ${WORK}/path)
string(ASCII 228 184 173 zhong)  # 中 in UTF-8
file(WRITE ${WORK}/res/lang_zh.properties "#k=${zhong}\n")
get_filename_component(host_name ${HOST} NAME)
set(marker ${WORK}/planted-was-loaded)

file(MAKE_DIRECTORY ${WORK}/elsewhere)
file(COPY ${DLL} ${ICONV} DESTINATION ${WORK}/elsewhere)
foreach(case genuine none link)
  file(REMOVE ${WORK}/app/plugins/libiconv-2.dll)
  if(case STREQUAL genuine)
    file(COPY ${ICONV} DESTINATION ${WORK}/app/plugins)
  elseif(case STREQUAL link)
    file(REMOVE ${WORK}/app/plugins/i18nres.dll)
    file(CREATE_LINK ${WORK}/elsewhere/i18nres.dll ${WORK}/app/plugins/i18nres.dll SYMBOLIC)
    file(COPY ${PLANTED} DESTINATION ${WORK}/app/plugins)
  endif()
  set(expected ${case})
  if(case STREQUAL link)
    set(expected genuine)
  endif()
  file(REMOVE ${marker})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "WINEPATH=Z:${WORK}/path"
                          "PLANTED_MARKER=Z:${marker}" ${WINE} ${WORK}/app/${host_name}
                          ..\\res ${expected}
                  WORKING_DIRECTORY ${WORK}/cwd RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "with ${case} beside the DLL the host failed (${status}): ${out}${err}")
  endif()
  if(EXISTS ${marker})
    message(FATAL_ERROR "with ${case} beside the DLL a planted libiconv-2.dll was loaded")
  endif()
endforeach()
