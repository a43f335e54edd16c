# GoogleTest built from the source that Debian's googletest package installs, for a
# cross build where no prebuilt library fits.
set(i18nres_gtest_source /usr/src/googletest)
if(NOT EXISTS ${i18nres_gtest_source}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest source not found in ${i18nres_gtest_source}: apt-get install googletest")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${i18nres_gtest_source} ${PROJECT_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
