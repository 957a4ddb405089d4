# Compiler settings shared by every target, and helpers that keep target definitions short.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(MORV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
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

# A GoogleTest program registered with CTest; the test data folders are passed in the environment.
function(morv_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  # A list in an ENVIRONMENT property does not survive test discovery (only the first entry is kept), so the
  # variables are set by running each test through a script, which keeps a corpus folder set by the caller.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "sh;${PROJECT_SOURCE_DIR}/cmake/test-env.sh;${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120)
endfunction()
