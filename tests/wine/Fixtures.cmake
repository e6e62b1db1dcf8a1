# The win32 tests' world under Wine as CTest fixtures: a fresh prefix with a
# server that lasts (wine-prefix), and kelvane.sys in it as the kernel
# service Kelvane, running (kernel-service). Every other test of the build
# requires both, and runs with the prefix named, so that
# `ctest --preset win32 -R NAME` runs any one of them as the whole stage
# would.
set(wine_logs "${CMAKE_BINARY_DIR}/wine-logs")
set(KELVANE_WINE_ENVIRONMENT
  "WINEPREFIX=set:${CMAKE_BINARY_DIR}/wine" "WINEARCH=set:win32" "WINEDEBUG=set:-all")
set(KELVANE_WINE_FIXTURES wine-prefix kernel-service)

add_test(NAME wine-prefix COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/prefix.sh" start "${wine_logs}")
add_test(NAME wine-prefix-end COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/prefix.sh" stop)
set_tests_properties(wine-prefix PROPERTIES FIXTURES_SETUP wine-prefix TIMEOUT 300)
set_tests_properties(wine-prefix-end PROPERTIES FIXTURES_CLEANUP wine-prefix)
add_test(NAME kernel-service
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/kernel_service.sh" start
          "$<TARGET_FILE:kelvane_sys>" "${wine_logs}")
add_test(NAME kernel-service-end
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/kernel_service.sh" stop "${wine_logs}")
set_tests_properties(kernel-service PROPERTIES FIXTURES_SETUP kernel-service TIMEOUT 120)
set_tests_properties(kernel-service-end PROPERTIES FIXTURES_CLEANUP kernel-service)
set_tests_properties(wine-prefix wine-prefix-end kernel-service kernel-service-end PROPERTIES
  ENVIRONMENT_MODIFICATION "${KELVANE_WINE_ENVIRONMENT}")
set_tests_properties(kernel-service kernel-service-end PROPERTIES FIXTURES_REQUIRED wine-prefix)

# kelvane_wine_fixtures(): every test of the current folder requires both,
# and runs with the prefix named, once the folder is done; each folder of
# tests calls it first. The tests GoogleTest finds are known to CTest
# alone: a script that CTest reads after the folder's discovery gives each
# list found there (<target>_TESTS) the same.
set(KELVANE_WINE_DISCOVERED "${CMAKE_BINARY_DIR}/wine-fixtures.cmake")
file(WRITE "${KELVANE_WINE_DISCOVERED}" "\
get_cmake_property(variables VARIABLES)
foreach(variable IN LISTS variables)
  if(variable MATCHES \"_TESTS$\" AND \${variable})
    set_tests_properties(\${\${variable}} PROPERTIES FIXTURES_REQUIRED \"${KELVANE_WINE_FIXTURES}\"
      ENVIRONMENT_MODIFICATION \"${KELVANE_WINE_ENVIRONMENT}\")
  endif()
endforeach()
")
function(kelvane_wine_fixtures)
  cmake_language(DEFER CALL kelvane_require_wine_fixtures)
endfunction()
function(kelvane_require_wine_fixtures)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY FIXTURES_REQUIRED ${KELVANE_WINE_FIXTURES})
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${KELVANE_WINE_ENVIRONMENT})
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${KELVANE_WINE_DISCOVERED}")
endfunction()
