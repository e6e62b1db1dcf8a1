# The header-only libraries of the front ends, nlohmann/json and toml++,
# from their Debian packages (scripts/install-deps.sh).
#
# A native build finds nlohmann/json by its CMake package. toml++'s Debian
# package config links its shared library instead of the headers alone (a
# run-time dependency for kelvanectl and its packages), and a cross build
# may not take the host's packages, whose include folder is the host's
# /usr/include as a whole: there each target sees a folder of the build
# tree that holds a link to that library's headers alone.
function(kelvane_header_library target folder package)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: install ${package}")
  endif()
  set(root "${CMAKE_BINARY_DIR}/header-libraries/${target}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "/usr/include/${folder}" "${root}/${folder}" SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE "${root}")
endfunction()

if(CMAKE_CROSSCOMPILING)
  kelvane_header_library(kelvane_json nlohmann nlohmann-json3-dev)
else()
  find_package(nlohmann_json 3 REQUIRED)
  add_library(kelvane_json INTERFACE)
  target_link_libraries(kelvane_json INTERFACE nlohmann_json::nlohmann_json)
endif()

# toml++ 3.3.0, the version Debian packages, reaches assertions (undefined
# behaviour in a release build) on some malformed documents: its targets see
# a copy of the headers that cmake/patches mends. Another version is taken
# as it stands, and the tests of those documents judge it.
function(kelvane_toml_library)
  set(packaged "/usr/include/toml++")
  if(NOT EXISTS "${packaged}/impl/version.h")
    message(FATAL_ERROR "${packaged} is missing: install libtomlplusplus-dev")
  endif()
  file(STRINGS "${packaged}/impl/version.h" numbers REGEX "#define TOML_LIB_(MAJOR|MINOR|PATCH) ")
  string(REGEX REPLACE "[^;]*TOML_LIB_[A-Z]+ ([0-9]+)" "\\1" numbers "${numbers}")
  string(REPLACE ";" "." version "${numbers}")
  set(mend "${PROJECT_SOURCE_DIR}/cmake/patches/tomlplusplus-${version}.patch")
  if(NOT EXISTS "${mend}")
    kelvane_header_library(kelvane_toml toml++ libtomlplusplus-dev)
    return()
  endif()
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${mend}")
  set(root "${CMAKE_BINARY_DIR}/header-libraries/kelvane_toml")
  # The copy is made again only when the package's version or the patch
  # changed: a copy made afresh at each configure would build again every
  # file that includes it.
  file(SHA256 "${mend}" mend_sum)
  set(made "${version} ${mend_sum}")
  set(previous "")
  if(EXISTS "${root}.made")
    file(READ "${root}.made" previous)
  endif()
  if(NOT previous STREQUAL made OR NOT EXISTS "${root}/toml++")
    file(REMOVE_RECURSE "${root}" "${root}.made")
    file(MAKE_DIRECTORY "${root}")
    file(COPY "${packaged}" DESTINATION "${root}")
    find_program(KELVANE_PATCH patch REQUIRED)
    execute_process(COMMAND "${KELVANE_PATCH}" --batch --quiet -p1 -d "${root}/toml++" -i "${mend}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${mend} does not apply to ${packaged}")
    endif()
    file(WRITE "${root}.made" "${made}")
  endif()
  add_library(kelvane_toml INTERFACE)
  target_include_directories(kelvane_toml SYSTEM INTERFACE "${root}")
  if(KELVANE_FUZZ)
    # The fuzzers stop at the parser's own assertions, which a build
    # without them would pass over as assumptions.
    target_compile_options(kelvane_toml INTERFACE -UNDEBUG)
  endif()
endfunction()
kelvane_toml_library()
