# Writes I18nRes.<version>.nupkg from the win32 and win64 zips: each zip's DLLs under
# runtimes/<rid>/native/, where .NET's native-library rules look, the C# binding as a source
# content file, and the licences, notices, libiconv source and a README. Debian's nuget
# (2.8.7) packs it from a manifest of the metadata it knows; the package then gets the whole
# manifest (licence expression, readme, content files), which that nuget does not accept
# in a .nuspec but reads in a package, and every entry the date of SOURCE_DATE_EPOCH, so
# that the package is the same bytes from any folder.
# cmake -DWIN32_ZIP= -DWIN64_ZIP= -DSOURCE= -DNUSPEC= -DOUTPUT= -DNUGET= -DPYTHON3= -P NuGetPackage.cmake
cmake_minimum_required(VERSION 3.25)
foreach(zip WIN32_ZIP WIN64_ZIP)
  if(NOT EXISTS "${${zip}}")
    message(FATAL_ERROR "${${zip}} is missing: build it with cmake --build --preset win32 "
                        "(or win64) --target package")
  endif()
endforeach()
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
set(work ${output_dir}/nuget)
file(REMOVE_RECURSE ${work})
set(stage ${work}/stage)
foreach(pair "win32;win-x86;${WIN32_ZIP}" "win64;win-x64;${WIN64_ZIP}")
  list(GET pair 0 platform)
  list(GET pair 1 rid)
  list(GET pair 2 zip)
  file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${work}/${platform})
  file(GLOB root ${work}/${platform}/i18nres-*-${platform})
  file(COPY ${root}/bin/i18nres.dll ${root}/bin/libiconv-2.dll
       DESTINATION ${stage}/runtimes/${rid}/native)
  set(doc_${platform} ${root}/share/doc/i18nres)
endforeach()
# What both zips hold alike is taken once.
foreach(file THIRD-PARTY-NOTICES.txt LICENSE COPYING.LIB)
  file(SHA256 ${doc_win32}/${file} first)
  file(SHA256 ${doc_win64}/${file} second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "the win32 and win64 zips' ${file} differ")
  endif()
  file(COPY ${doc_win64}/${file} DESTINATION ${stage})
endforeach()
file(COPY ${doc_win64}/libiconv/ DESTINATION ${stage}/libiconv PATTERN build EXCLUDE)
file(COPY ${SOURCE}/bindings/I18nRes.cs DESTINATION ${stage}/contentFiles/cs/any)
file(COPY ${SOURCE}/bindings/I18nRes.cs DESTINATION ${stage}/content)
file(COPY ${SOURCE}/cmake/nuget/README.md DESTINATION ${stage})

# The manifest that Debian's nuget packs from: the whole one, less what it does not know,
# with the files named one by one.
file(READ ${NUSPEC} manifest)
string(REGEX REPLACE "\n *<license [^\n]*</license>" "" packed "${manifest}")
string(REGEX REPLACE "\n *<readme>[^\n]*</readme>" "" packed "${packed}")
string(REGEX REPLACE "\n *<contentFiles>.*</contentFiles>" "" packed "${packed}")
file(GLOB_RECURSE files RELATIVE ${stage} ${stage}/*)
list(SORT files)
set(entries "")
foreach(file IN LISTS files)
  string(APPEND entries "    <file src=\"${file}\" target=\"${file}\" />\n")
endforeach()
string(REPLACE "</metadata>\n" "</metadata>\n  <files>\n${entries}  </files>\n" packed "${packed}")
file(WRITE ${work}/I18nRes.nuspec "${packed}")
file(MAKE_DIRECTORY ${work}/packed)  # which nuget does not make
execute_process(COMMAND ${NUGET} pack ${work}/I18nRes.nuspec -BasePath ${stage}
                        -OutputDirectory ${work}/packed -NoPackageAnalysis -NonInteractive
                        -NoDefaultExcludes
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB packed_file ${work}/packed/*.nupkg)
if(NOT status EQUAL 0 OR NOT packed_file)
  message(FATAL_ERROR "nuget pack failed:\n${log}")
endif()

# The package as nuget packed it, with the whole manifest and one date.
file(ARCHIVE_EXTRACT INPUT ${packed_file} DESTINATION ${work}/package)
file(GLOB_RECURSE members RELATIVE ${work}/package ${work}/package/*)
list(SORT members)
file(GLOB manifest_name RELATIVE ${work}/package ${work}/package/*.nuspec)
file(WRITE ${work}/package/${manifest_name} "${manifest}")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  string(TIMESTAMP epoch "%s" UTC)
endif()
execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/write_zip.py ${OUTPUT} ${epoch}
                        ${work}/package ${members}
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${work})
message(STATUS "${OUTPUT}")
