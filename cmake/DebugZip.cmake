# Run by CPack once the Windows zip is made: writes <package>-debug.zip beside it, with the
# DLLs and the checker as they were linked, debugging information included (the zip's are
# stripped). Its entries take the date that SOURCE_DATE_EPOCH gives, as the zip's do, and
# carry no other time.
set(name ${CPACK_PACKAGE_FILE_NAME}-debug)
set(staging ${CPACK_TOPLEVEL_DIRECTORY}/debug)
file(REMOVE_RECURSE ${staging})
file(MAKE_DIRECTORY ${staging}/${name}/bin)
file(COPY ${CPACK_I18NRES_UNSTRIPPED} DESTINATION ${staging}/${name}/bin)
# Named one by one, in one order, whatever order the folder lists them in.
set(members "")
foreach(file IN LISTS CPACK_I18NRES_UNSTRIPPED)
  get_filename_component(file ${file} NAME)
  list(APPEND members ${name}/bin/${file})
endforeach()
list(SORT members)
# SOURCE_DATE_EPOCH's date, or the build's without it; written with no extra field, so that
# no access or change time of the build's files gets in.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  string(TIMESTAMP epoch "%s" UTC)
endif()
find_program(PYTHON3 python3 REQUIRED)
execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/write_zip.py
                        ${CPACK_PACKAGE_DIRECTORY}/${name}.zip ${epoch} ${staging} ${members}
                COMMAND_ERROR_IS_FATAL ANY)
list(APPEND CPACK_I18NRES_CHECKSUMMED ${CPACK_PACKAGE_DIRECTORY}/${name}.zip)
