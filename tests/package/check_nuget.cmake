# Builds the NuGet package with the nuget target, again from copies of the zips in other
# folders under another umask (the same bytes), and installs it with Debian's nuget from a
# folder feed, as a .NET user's restore would: every file where .NET's native-library rules
# look, the same bytes as the zips', with the manifest's licence expression and readme.
# cmake -DBUILD= -DSOURCE= -DWORK= -DVERSION= -DWIN32_ZIP= -DNUGET= -DPYTHON3= -DOBJDUMP=
#       -P check_nuget.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home ${WORK}/feed)
set(ENV{HOME} ${WORK}/home)
# One release date for both, as a release build gives.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} 1767225600)
endif()
set(package I18nRes.${VERSION}.nupkg)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target nuget
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

set(elsewhere ${WORK}/elsewhere/deeper)
file(COPY ${WIN32_ZIP} ${BUILD}/i18nres-${VERSION}-win64.zip DESTINATION ${elsewhere})
execute_process(COMMAND sh -c "umask 077 && exec \"$0\" \"$@\"" ${CMAKE_COMMAND}
                        -DWIN32_ZIP=${elsewhere}/i18nres-${VERSION}-win32.zip
                        -DWIN64_ZIP=${elsewhere}/i18nres-${VERSION}-win64.zip
                        -DSOURCE=${SOURCE} -DNUSPEC=${BUILD}/I18nRes.nuspec
                        -DOUTPUT=${elsewhere}/out/${package} -DNUGET=${NUGET}
                        -DPYTHON3=${PYTHON3} -P ${SOURCE}/cmake/NuGetPackage.cmake
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 ${BUILD}/${package} first)
file(SHA256 ${elsewhere}/out/${package} second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the NuGet package made in two folders differs")
endif()

file(COPY ${BUILD}/${package} DESTINATION ${WORK}/feed)
execute_process(COMMAND ${NUGET} install I18nRes -Version ${VERSION} -Source ${WORK}/feed
                        -OutputDirectory ${WORK}/installed -NonInteractive
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
set(installed ${WORK}/installed/I18nRes.${VERSION})
if(NOT status EQUAL 0 OR NOT EXISTS ${installed})
  message(FATAL_ERROR "nuget install failed:\n${log}")
endif()

# Each runtime's pair, as its zip has it, of the machine its folder names.
foreach(entry "win32;win-x86;pei-i386;${WIN32_ZIP}"
              "win64;win-x64;pei-x86-64;${BUILD}/i18nres-${VERSION}-win64.zip")
  list(GET entry 0 platform)
  list(GET entry 1 rid)
  list(GET entry 2 format)
  list(GET entry 3 zip)
  file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${WORK}/${platform})
  foreach(dll i18nres.dll libiconv-2.dll)
    set(native ${installed}/runtimes/${rid}/native/${dll})
    if(NOT EXISTS ${native})
      message(FATAL_ERROR "the installed package lacks runtimes/${rid}/native/${dll}")
    endif()
    file(SHA256 ${native} got)
    file(SHA256 ${WORK}/${platform}/i18nres-${VERSION}-${platform}/bin/${dll} want)
    if(NOT got STREQUAL want)
      message(FATAL_ERROR "runtimes/${rid}/native/${dll} is not the ${platform} zip's")
    endif()
    execute_process(COMMAND ${OBJDUMP} -f ${native} OUTPUT_VARIABLE header COMMAND_ERROR_IS_FATAL ANY)
    if(NOT header MATCHES "file format ${format}")
      message(FATAL_ERROR "runtimes/${rid}/native/${dll} is not ${format}: ${header}")
    endif()
  endforeach()
endforeach()
foreach(file contentFiles/cs/any/I18nRes.cs content/I18nRes.cs)
  file(SHA256 ${installed}/${file} got)
  file(SHA256 ${SOURCE}/bindings/I18nRes.cs want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "the installed package's ${file} is not bindings/I18nRes.cs")
  endif()
endforeach()
foreach(file README.md LICENSE COPYING.LIB THIRD-PARTY-NOTICES.txt libiconv/iconv-3.0.1.tgz
             libiconv/CMakeLists.txt libiconv/CMakePresets.json libiconv/libiconv-2.rc)
  if(NOT EXISTS ${installed}/${file})
    message(FATAL_ERROR "the installed package lacks ${file}")
  endif()
endforeach()

file(ARCHIVE_EXTRACT INPUT ${BUILD}/${package} DESTINATION ${WORK}/unpacked PATTERNS *.nuspec)
file(READ ${WORK}/unpacked/I18nRes.nuspec manifest)
foreach(part "<id>I18nRes</id>" "<version>${VERSION}</version>"
             "<license type=\"expression\">MIT AND LGPL-2.0-or-later</license>"
             "<readme>README.md</readme>" "<files include=\"cs/any/I18nRes.cs\" buildAction=\"Compile\" />")
  string(FIND "${manifest}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package's manifest lacks ${part}:\n${manifest}")
  endif()
endforeach()
if(manifest MATCHES "projectUrl")
  message(FATAL_ERROR "the package's manifest names a project URL, which does not exist")
endif()
message(STATUS "${package}: installed by nuget, every file where .NET looks")
