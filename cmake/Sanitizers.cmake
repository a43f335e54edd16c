# I18NRES_SANITIZE: a list of sanitizers to build everything with, such as
# "address;undefined" or "thread".
set(I18NRES_SANITIZE "" CACHE STRING "Sanitizers to build with (address;undefined, or thread)")

if(I18NRES_SANITIZE)
  list(JOIN I18NRES_SANITIZE "," sanitizers)
  add_compile_options(-fsanitize=${sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${sanitizers})
endif()

# Fuzzing builds instrument everything for coverage; the fuzz targets add libFuzzer's main.
if(I18NRES_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
