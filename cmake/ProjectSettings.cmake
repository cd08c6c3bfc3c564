# Interface targets that every project target links PRIVATE.

add_library(zantrel_warnings INTERFACE)
target_compile_options(zantrel_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror -Wshadow
                                                  -Wnon-virtual-dtor -Wcast-align -Wunused)

add_library(zantrel_sanitizers INTERFACE)
if(ZANTREL_SANITIZE)
  target_compile_options(zantrel_sanitizers INTERFACE -fsanitize=address,undefined
                                                      -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(zantrel_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

add_library(zantrel_build_flags INTERFACE)
target_link_libraries(zantrel_build_flags INTERFACE zantrel_warnings zantrel_sanitizers)
if(ZANTREL_FUZZ)
  target_compile_options(zantrel_build_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(zantrel_build_flags INTERFACE -fsanitize=address,undefined)
endif()

if(ZANTREL_CLANG_TIDY)
  find_program(CLANG_TIDY_EXE NAMES clang-tidy-14 clang-tidy REQUIRED)
  set(CMAKE_CXX_CLANG_TIDY ${CLANG_TIDY_EXE})
endif()

# zantrel_add_test(<name> SOURCES ... LIBS ...): one GoogleTest executable registered with CTest.
function(zantrel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main zantrel_build_flags)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ZANTREL_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()
