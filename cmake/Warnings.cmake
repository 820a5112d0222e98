# Warning flags shared by every target of the project. CI turns them into errors.
add_library(kelm_warnings INTERFACE)
target_compile_options(kelm_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wformat=2
  -Wimplicit-fallthrough -Wmissing-declarations)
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
