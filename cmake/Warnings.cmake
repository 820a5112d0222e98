# Warning flags shared by every target of the project. CI turns them into errors.
add_library(kelm_warnings INTERFACE)
target_compile_options(kelm_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wformat=2
  -Wimplicit-fallthrough -Wmissing-declarations)
# gcc 12 reports false -Wrestrict overlaps inside libstdc++'s string
# concatenation at -O3 (gcc bug 105329); the warning says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kelm_warnings INTERFACE -Wno-restrict)
endif()
if(KELM_WERROR)
  target_compile_options(kelm_warnings INTERFACE -Werror)
endif()

# A GoogleTest executable of the core, registered with CTest.
function(kelm_add_test name)
  if(NOT KELM_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE kelmcore kelm_testing kelm_warnings GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS core)
endfunction()
