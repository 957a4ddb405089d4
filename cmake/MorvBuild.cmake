# Compiler settings shared by every target, and helpers that keep target definitions short.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# LLVM's linker, where the compiler can use it: the test programs each carry a library's sanitized objects whole,
# and lld links them in a third of the time GNU ld takes.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld MORV_HAVE_LLD)
if(MORV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(MORV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz targets are guided by the coverage of the code they reach, so every library is built with libFuzzer's
# instrumentation (without its main, which only the targets link).
if(MORV_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MORV_BUILD_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Deliverables refuse undefined symbols when linked; clang leaves the sanitizers' runtime to the program that
# loads them, so its sanitized builds cannot.
if(MORV_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(MORV_NO_UNDEFINED "")
else()
  set(MORV_NO_UNDEFINED -Wl,--no-undefined)
endif()

# A deliverable: shared library whose symbols stay hidden unless exported explicitly.
function(morv_deliverable name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# A platform stand-in: shared library, so that every deliverable in one process meets the same instance.
function(morv_platform name)
  add_library(${name} SHARED ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
endfunction()

# How CTest runs a test program: through test-env.sh, told whether the program is built with the sanitizers (which
# decides how its memory is bounded), for every test that names the program as its command.
set(MORV_TEST_RUNNER "env;MORV_SANITIZED=${MORV_SANITIZE};sh;${PROJECT_SOURCE_DIR}/cmake/test-env.sh;${PROJECT_SOURCE_DIR}")

# A GoogleTest program registered with CTest in shards of about 15 tests, each shard one process: starting a
# sanitized program that maps the whole platform costs more CPU than most of its tests, so a process per test
# made the suite several times slower. Test data folders come through test-env.sh, which keeps a corpus folder
# set by the caller. A failing shard's output names the failing test; run it alone with --gtest_filter.
# SHARDS n overrides the count for programs whose parameterised tables expand into many cases.
function(morv_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS" "")
  set(sources ${arg_UNPARSED_ARGUMENTS})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${MORV_TEST_RUNNER}")
  set(count 0)
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE)
    if(path MATCHES "\\.cpp$" AND EXISTS ${path})
      file(STRINGS ${path} cases REGEX "^ *(TYPED_)?TEST(_F|_P)? *\\(")
      list(LENGTH cases found)
      math(EXPR count "${count} + ${found}")
    endif()
  endforeach()
  math(EXPR last "(${count} + 14) / 15 - 1")
  if(arg_SHARDS)
    math(EXPR last "${arg_SHARDS} - 1")
  endif()
  if(last LESS 0)
    set(last 0)
  endif()
  math(EXPR shards "${last} + 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}.${index} COMMAND ${name})
    # A shard runs many tests, so it may take longer than one test is given; a hang still ends it.
    set_tests_properties(${name}.${index} PROPERTIES TIMEOUT 1800
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# Compiles groups of a test program's sources as one unit each: the sanitized test files spend most of their
# compile time in the same headers and templates, which a batch goes through once. Each argument after the
# target is one batch, its files (relative to the current folder) separated by spaces; files in no batch are
# compiled alone. A batch's files share one unit, so the names in their anonymous namespaces must differ: put
# a file whose helper names meet another's in a different batch.
function(morv_test_batches target)
  set(index 0)
  foreach(batch ${ARGN})
    separate_arguments(files UNIX_COMMAND "${batch}")
    set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP batch${index})
    math(EXPR index "${index} + 1")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC warns of classes in anonymous namespaces of included files, which every batched test fixture is.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
