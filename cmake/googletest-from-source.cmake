# GoogleTest for the Windows tests, built from Debian's sources (package
# googletest) with the cross compiler; its own warnings are not ours.
set(vaptab_googletest_source /usr/src/googletest/googletest)
if(NOT EXISTS ${vaptab_googletest_source}/CMakeLists.txt)
  message(FATAL_ERROR "the Windows tests need GoogleTest's sources: apt-get install googletest")
endif()
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${vaptab_googletest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
target_compile_options(gtest PRIVATE -Wno-error)
target_compile_options(gtest_main PRIVATE -Wno-error)

# Every test run through Wine: quiet, in the tests' own prefix (made once,
# by the fixture wine_prefix of tests/run/windows), with no display to open
# windows on; 77 is a skip.
set(VAPTAB_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
function(vaptab_run_through_wine test)
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "WINEPREFIX=${VAPTAB_WINE_PREFIX};WINEDEBUG=-all"
                       ENVIRONMENT_MODIFICATION "DISPLAY=unset:" FIXTURES_REQUIRED wine_prefix SKIP_RETURN_CODE 77)
endfunction()
