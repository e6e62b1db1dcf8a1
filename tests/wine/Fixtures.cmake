# The win32 tests' world under Wine as CTest fixtures: a fresh prefix with a
# server that lasts (wine-prefix), and kelvane.sys in it as the kernel
# service Kelvane, running (kernel-service); tests/wine registers them for
# each world. Every other test of a win32 build requires both of its world,
# and runs with its prefix named, so that `ctest --preset win32 -R NAME`
# runs any one of them as the whole stage would. Included at the top of the
# tree: on other systems the folders' request asks nothing.
#
# The worlds: two prefixes, each with its own server and kernel service,
# so that the tests that take a kernel service one at a time take two
# turns side by side. A folder's tests live in the default world unless
# they name another: the window's tests live in a world of their own.
set(KELVANE_WINE_WORLDS default window)

# kelvane_wine_names(<world>): the world's names, in the caller's scope:
# its prefix folder (kelvane_wine_prefix: build/win32/wine, or wine-WORLD),
# the suffix of its fixtures' names (kelvane_wine_suffix: wine-prefix and
# kernel-service, or wine-prefix-WORLD and kernel-service-WORLD), the
# fixtures (kelvane_wine_fixture_names), the tests' environment
# (kelvane_wine_environment), and the properties of a test
# that stops, starts or drives its kernel service (KELVANE_KERNEL_SERVICE_TEST):
# one at a time, and those first, as together they take longer than every
# other test of the world.
macro(kelvane_wine_names world)
  if("${world}" STREQUAL default)
    set(kelvane_wine_suffix "")
  else()
    set(kelvane_wine_suffix "-${world}")
  endif()
  set(kelvane_wine_prefix "${CMAKE_BINARY_DIR}/wine${kelvane_wine_suffix}")
  set(kelvane_wine_fixture_names wine-prefix${kelvane_wine_suffix} kernel-service${kelvane_wine_suffix})
  set(kelvane_wine_environment
    "WINEPREFIX=set:${kelvane_wine_prefix}" "WINEARCH=set:win32" "WINEDEBUG=set:-all")
  set(KELVANE_KERNEL_SERVICE_TEST RESOURCE_LOCK kelvane-driver${kelvane_wine_suffix} COST 1000)
endmacro()
# The fixtures' own tests, of every world.
set(KELVANE_WINE_FIXTURES_REGEX "^(wine-prefix|kernel-service)(-.+)?$")

# kelvane_wine_fixtures([WORLD <world>]): every test of the current folder
# requires the world's two fixtures, and runs with its prefix named, once
# the folder is done; each folder of tests calls it first. The tests
# GoogleTest finds are known to CTest alone: a script that CTest reads
# after the folder's discovery gives each list found there (<target>_TESTS)
# the same.
kelvane_wine_names(default)
set(KELVANE_WINE_DISCOVERED wine-fixtures.cmake)
function(kelvane_wine_fixtures)
  cmake_parse_arguments(PARSE_ARGV 0 FIXTURES "" "WORLD" "")
  if(NOT FIXTURES_WORLD)
    set(FIXTURES_WORLD default)
  endif()
  kelvane_wine_names(${FIXTURES_WORLD})
  set(KELVANE_KERNEL_SERVICE_TEST ${KELVANE_KERNEL_SERVICE_TEST} PARENT_SCOPE)
  if(WIN32)
    # A deferred call reads its arguments when it runs: the world is written in.
    cmake_language(EVAL CODE
      "cmake_language(DEFER CALL kelvane_require_wine_fixtures ${FIXTURES_WORLD})")
  endif()
endfunction()
function(kelvane_require_wine_fixtures world)
  kelvane_wine_names(${world})
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(FILTER tests EXCLUDE REGEX "${KELVANE_WINE_FIXTURES_REGEX}")
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY FIXTURES_REQUIRED ${kelvane_wine_fixture_names})
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${kelvane_wine_environment})
  endif()
  # The lists of this folder's targets alone: CTest reads every folder's
  # lists into one scope.
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${KELVANE_WINE_DISCOVERED}" "\
foreach(target IN ITEMS ${targets})
  if(\${target}_TESTS)
    set_tests_properties(\${\${target}_TESTS} PROPERTIES FIXTURES_REQUIRED \"${kelvane_wine_fixture_names}\"
      ENVIRONMENT_MODIFICATION \"${kelvane_wine_environment}\")
  endif()
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
    "${CMAKE_CURRENT_BINARY_DIR}/${KELVANE_WINE_DISCOVERED}")
endfunction()

# Once the whole tree is read: a folder with win32 tests that did not ask
# for the fixtures stops the configure, as its tests would run without them.
function(kelvane_check_wine_fixtures directory)
  get_property(tests DIRECTORY "${directory}" PROPERTY TESTS)
  get_property(includes DIRECTORY "${directory}" PROPERTY TEST_INCLUDE_FILES)
  list(FILTER tests EXCLUDE REGEX "${KELVANE_WINE_FIXTURES_REGEX}")
  get_property(binary_dir DIRECTORY "${directory}" PROPERTY BINARY_DIR)
  if((tests OR includes) AND NOT "${binary_dir}/${KELVANE_WINE_DISCOVERED}" IN_LIST includes)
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
