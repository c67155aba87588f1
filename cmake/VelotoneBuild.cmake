# Compiler settings shared by every target, and helpers that declare the
# project's libraries, tests and benchmarks in one consistent way.

find_program(VELOTONE_CCACHE ccache)
if(VELOTONE_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${VELOTONE_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VELOTONE_CCACHE})
endif()

if(VELOTONE_ASAN AND VELOTONE_TSAN)
  message(FATAL_ERROR "VELOTONE_ASAN and VELOTONE_TSAN cannot be combined")
endif()
if(VELOTONE_ASAN)
  # GCC leaves the float-to-integer overflow check out of "undefined"
  # (clang has it in): a NaN or an out-of-range float converted to an
  # integer is caught in both.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # Clang's pointer-overflow check fires inside the JSON reader's bundled
  # stack (harmless arithmetic on a null base before the first allocation).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fno-sanitize=pointer-overflow)
  endif()
endif()
if(VELOTONE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

add_compile_options(-Wall -Wextra)
if(VELOTONE_WERROR)
  add_compile_options(-Werror)
endif()

# Fuzz builds instrument every translation unit for coverage, so libFuzzer
# sees the edges of the libraries a target links and not only of the target.
if(VELOTONE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELOTONE_FUZZ needs clang (CC=clang-16 CXX=clang++-16)")
  endif()
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-fsanitize=fuzzer-no-link>)
endif()

# Clang 16 to 18 compile libstdc++'s <expected> but announce an older
# __cpp_concepts, which leaves that header empty; the fuzz targets need clang.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 16
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-D__cpp_concepts=202002L> $<$<COMPILE_LANGUAGE:CXX>:-Wno-macro-redefined>)
endif()

# Adds every immediate child folder of `parent` that holds a CMakeLists.txt,
# in name order. Folders named in the remaining arguments are the only ones
# considered when any are given.
function(velotone_add_subdirectories parent)
  if(ARGN)
    set(children ${ARGN})
  else()
    file(GLOB children RELATIVE ${parent} LIST_DIRECTORIES true ${parent}/*)
    list(SORT children)
  endif()
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${parent}/${child} AND EXISTS ${parent}/${child}/CMakeLists.txt)
      add_subdirectory(${parent}/${child})
    endif()
  endforeach()
endfunction()

# velotone_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library whose headers are included relative to src/.
function(velotone_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# velotone_test(<name> SOURCES ... LIBS ... [LABELS ...])
# A GoogleTest executable whose cases are registered with ctest one by one.
function(velotone_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(VELOTONE_TSAN)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/tsan_suppressions.cpp)
  endif()
  # kernels-lib/ for the kernel helpers (support/) that tests check and
  # build fixtures with, such as half floats.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src
    ${PROJECT_SOURCE_DIR}/kernels-lib)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${ARG_LABELS}")
  # Tests labelled "tsan" are also run in a ThreadSanitizer build; the
  # aggregate target builds just those executables.
  if("tsan" IN_LIST ARG_LABELS)
    if(NOT TARGET velotone_tsan_tests)
      add_custom_target(velotone_tsan_tests)
    endif()
    add_dependencies(velotone_tsan_tests ${name})
  endif()
endfunction()

# velotone_benchmark(<name> SOURCES ... LIBS ...)
function(velotone_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench ${PROJECT_SOURCE_DIR}/src
    ${PROJECT_SOURCE_DIR}/kernels-lib)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# velotone_fuzzer(<name> SOURCES ... LIBS ... [CORPUS dir] [FLAGS ...])
# A libFuzzer target (LLVMFuzzerTestOneInput). With VELOTONE_FUZZ (clang) it
# is linked with -fsanitize=fuzzer and listed, with its corpus and the extra
# libFuzzer FLAGS it runs with, in <build>/fuzzers.txt for scripts/fuzz;
# otherwise it is linked with a small driver that feeds it every file of its
# seed corpus, registered as a test, so the corpus is replayed in every build.
function(velotone_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS;FLAGS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(VELOTONE_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    list(JOIN ARG_FLAGS " " flags)
    set_property(GLOBAL APPEND PROPERTY VELOTONE_FUZZERS "${name}\t$<TARGET_FILE:${name}>\t${ARG_CORPUS}\t${flags}")
    if(NOT TARGET velotone_fuzzers)
      add_custom_target(velotone_fuzzers)
    endif()
    add_dependencies(velotone_fuzzers ${name})
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    if(VELOTONE_TESTS AND ARG_CORPUS)
      add_test(NAME ${name}.replay COMMAND ${name} ${ARG_CORPUS})
    endif()
  endif()
endfunction()
