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
kelvane_header_library(kelvane_toml toml++ libtomlplusplus-dev)
