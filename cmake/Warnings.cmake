# imagesaver_warnings: the warning set every target of the project compiles with.
add_library(imagesaver_warnings INTERFACE)
target_compile_options(imagesaver_warnings INTERFACE -Wall -Wextra -Wnon-virtual-dtor
                                                     -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(imagesaver_warnings INTERFACE -Wshadow=local)
else()
  target_compile_options(imagesaver_warnings INTERFACE -Wshadow-uncaptured-local)
endif()
if(IMAGESAVER_WERROR)
  target_compile_options(imagesaver_warnings INTERFACE -Werror)
endif()

# imagesaver_library(NAME SOURCES...): a static library of the project, with the warnings on and
# the source root on the include path, so headers are included as "layer/File.h".
function(imagesaver_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE imagesaver_warnings)
  # The fuzzers drive these libraries: without their edges a fuzzer sees only its own harness
  # and mutates blind. The harness alone links libFuzzer (fuzz/CMakeLists.txt).
  if(IMAGESAVER_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
