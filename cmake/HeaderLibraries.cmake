# The header-only libraries of the front ends, nlohmann/json and toml++,
# from their Debian packages (scripts/install-deps.sh). The cross build
# takes the same headers: each target sees a folder of the build tree that
# holds a link to that library's headers alone, never the host's
# /usr/include as a whole.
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

kelvane_header_library(kelvane_json nlohmann nlohmann-json3-dev)
kelvane_header_library(kelvane_toml toml++ libtomlplusplus-dev)
