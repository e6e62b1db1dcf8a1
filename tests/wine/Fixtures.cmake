# The win32 tests' world under Wine as CTest fixtures: a fresh prefix with a
# server that lasts (wine-prefix), and kelvane.sys in it as the kernel
# service Kelvane, running (kernel-service); tests/wine registers them.
# Every other test of a win32 build requires both, and runs with the prefix
# named, so that `ctest --preset win32 -R NAME` runs any one of them as the
# whole stage would. Included at the top of the tree: on other systems the
# folders' request asks nothing.
set(KELVANE_WINE_ENVIRONMENT
  "WINEPREFIX=set:${CMAKE_BINARY_DIR}/wine" "WINEARCH=set:win32" "WINEDEBUG=set:-all")
set(KELVANE_WINE_FIXTURES wine-prefix kernel-service)
# The properties of a test that stops, starts or drives the kernel service:
# one at a time, and those first, as together they take longer than every
# other test of the stage.
set(KELVANE_KERNEL_SERVICE_TEST RESOURCE_LOCK kelvane-driver COST 1000)

# kelvane_wine_fixtures(): every test of the current folder requires both,
# and runs with the prefix named, once the folder is done; each folder of
# tests calls it first. The tests GoogleTest finds are known to CTest
# alone: a script that CTest reads after the folder's discovery gives each
# list found there (<target>_TESTS) the same.
string(REPLACE ";" "|" KELVANE_WINE_FIXTURES_REGEX "${KELVANE_WINE_FIXTURES}")
set(KELVANE_WINE_DISCOVERED "${CMAKE_BINARY_DIR}/wine-fixtures.cmake")
if(WIN32)
  file(WRITE "${KELVANE_WINE_DISCOVERED}" "\
get_cmake_property(variables VARIABLES)
foreach(variable IN LISTS variables)
  if(variable MATCHES \"_TESTS$\" AND \${variable})
    set_tests_properties(\${\${variable}} PROPERTIES FIXTURES_REQUIRED \"${KELVANE_WINE_FIXTURES}\"
      ENVIRONMENT_MODIFICATION \"${KELVANE_WINE_ENVIRONMENT}\")
  endif()
endforeach()
")
endif()
function(kelvane_wine_fixtures)
  if(WIN32)
    cmake_language(DEFER CALL kelvane_require_wine_fixtures)
  endif()
endfunction()
function(kelvane_require_wine_fixtures)
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(FILTER tests EXCLUDE REGEX "^(${KELVANE_WINE_FIXTURES_REGEX})(-end)?$")
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY FIXTURES_REQUIRED ${KELVANE_WINE_FIXTURES})
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${KELVANE_WINE_ENVIRONMENT})
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${KELVANE_WINE_DISCOVERED}")
endfunction()

# Once the whole tree is read: a folder with win32 tests that did not ask
# for the fixtures stops the configure, as its tests would run without them.
function(kelvane_check_wine_fixtures directory)
  get_property(tests DIRECTORY "${directory}" PROPERTY TESTS)
  get_property(includes DIRECTORY "${directory}" PROPERTY TEST_INCLUDE_FILES)
  list(FILTER tests EXCLUDE REGEX "^(${KELVANE_WINE_FIXTURES_REGEX})(-end)?$")
  if((tests OR includes) AND NOT KELVANE_WINE_DISCOVERED IN_LIST includes)
    message(FATAL_ERROR "kelvane: ${directory} has win32 tests but no kelvane_wine_fixtures()")
  endif()
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    kelvane_check_wine_fixtures("${subdirectory}")
  endforeach()
endfunction()
# A release build's own checks (KELVANE_RELEASE_CHECKS, no test suites)
# make the prefixes they need themselves.
if(WIN32 AND KELVANE_TESTS)
  cmake_language(DEFER CALL kelvane_check_wine_fixtures "${CMAKE_SOURCE_DIR}")
endif()
