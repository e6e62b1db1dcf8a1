# The release builds' own checks, as ctest tests of a release build made
# with a key for them alone (the release-check presets): each line of
# release_checks.sh a test, run in the build folder. The packages and the
# second build are fixtures of the checks that read them. cpack builds the
# tree again before it packs it, so the checks that read the build's own
# binaries (BINARIES) take turns with it.
set(release_checks "${CMAKE_CURRENT_LIST_DIR}/release_checks.sh")

# release_check(<check> [BINARIES] [SETUP <fixture>] [REQUIRES <fixture>...]
#               [AFTER <check>...])
function(release_check check)
  cmake_parse_arguments(PARSE_ARGV 1 CHECK "BINARIES" "SETUP" "REQUIRES;AFTER")
  set(test release-${check})
  add_test(NAME ${test} COMMAND bash "${release_checks}" ${check}
           WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
  set_tests_properties(${test} PROPERTIES TIMEOUT 1800
    ENVIRONMENT "KEY=${KELVANE_TRANSPORT_KEY}")
  if(CHECK_BINARIES)
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK release-binaries)
  endif()
  if(CHECK_SETUP)
    set_tests_properties(${test} PROPERTIES FIXTURES_SETUP ${CHECK_SETUP})
  endif()
  if(CHECK_REQUIRES)
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${CHECK_REQUIRES}")
  endif()
  if(CHECK_AFTER)
    list(TRANSFORM CHECK_AFTER PREPEND release-)
    set_tests_properties(${test} PROPERTIES DEPENDS "${CHECK_AFTER}")
  endif()
endfunction()

if(WIN32)
  release_check(win32-build-again SETUP second-build)
  release_check(win32-reproducible BINARIES REQUIRES second-build)
  # It signs the second build's binaries: after they were compared.
  release_check(win32-signatures REQUIRES second-build AFTER win32-reproducible)
  foreach(check win32-stripped win32-pe win32-imports win32-msvc-import)
    release_check(${check} BINARIES)
  endforeach()
  release_check(win32-packages BINARIES SETUP win32-packages)
  foreach(check win32-zip win32-debug-zip win32-wheel win32-nupkg win32-manifests win32-msi)
    release_check(${check} REQUIRES win32-packages)
  endforeach()
else()
  release_check(linux-stripped BINARIES)
  release_check(linux-packages BINARIES SETUP linux-packages)
  foreach(check linux-archive linux-debug-archive linux-wheel linux-manifests linux-deb)
    release_check(${check} REQUIRES linux-packages)
  endforeach()
endif()
