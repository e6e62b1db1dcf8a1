# The layers of the tree. Every file includes a header by its path from the
# top of the tree, and a target's include root holds the headers of its own
# folders alone: links to them in the build tree, in the manner of Bazel's
# virtual includes. A file thus sees a header only when its target links the
# layer that owns it, and an include against the layers does not compile.

get_filename_component(KELVANE_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
# Where debug information, coverage data and __FILE__ say the sources are:
# the tree itself, or in a release a fixed name that tells nothing of the
# folder it was built in.
if(KELVANE_RELEASE)
  set(KELVANE_SOURCE_NAME /usr/src/kelvane)
else()
  set(KELVANE_SOURCE_NAME "${KELVANE_SOURCE_DIR}")
endif()

# Every layer (kelvane_layer links it): in a release, debug information for
# the separate files, and the build's folders under fixed names, so that
# neither the binaries nor their debug files (whose checksum the binaries
# hold) tell where they were built. The later map wins where both match.
add_library(kelvane_reproducible INTERFACE)
if(KELVANE_RELEASE)
  target_compile_options(kelvane_reproducible INTERFACE -g
    "-ffile-prefix-map=${KELVANE_SOURCE_DIR}=${KELVANE_SOURCE_NAME}"
    "-ffile-prefix-map=${CMAKE_BINARY_DIR}=${KELVANE_SOURCE_NAME}/build")
endif()

set(KELVANE_INCLUDE_ROOTS "${CMAKE_BINARY_DIR}/include-roots")
file(REMOVE_RECURSE "${KELVANE_INCLUDE_ROOTS}")

# kelvane_expose(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...): the
# headers directly in each folder (not in its subfolders, which are layers
# of their own) join the target's include root.
function(kelvane_expose target scope)
  set(root "${KELVANE_INCLUDE_ROOTS}/${target}")
  foreach(folder IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${KELVANE_SOURCE_DIR}"
         "${KELVANE_SOURCE_DIR}/${folder}/*.h")
    if(NOT headers)
      message(FATAL_ERROR "kelvane: ${target} exposes ${folder}, which holds no header")
    endif()
    file(MAKE_DIRECTORY "${root}/${folder}")
    foreach(header IN LISTS headers)
      file(CREATE_LINK "${KELVANE_SOURCE_DIR}/${header}" "${root}/${header}" SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} ${scope} "${root}")
  # Debug information, coverage data and __FILE__ name the sources, not
  # the links.
  target_compile_options(${target} ${scope} "-ffile-prefix-map=${root}=${KELVANE_SOURCE_NAME}")
endfunction()

# kelvane_layer(<target> [COVERED] [TRACED] [HEADERS <folder>...]): one of
# our targets, with our warnings and the sanitizers of the build. COVERED:
# compiled for gcov in a coverage build. TRACED: compiled for libFuzzer's
# guidance in a fuzz build. HEADERS: the folders it exposes, to its users
# (a library) or to itself (a program).
function(kelvane_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "COVERED;TRACED" "" "HEADERS")
  get_target_property(type ${target} TYPE)
  if(LAYER_HEADERS)
    if(type STREQUAL "EXECUTABLE")
      kelvane_expose(${target} PRIVATE ${LAYER_HEADERS})
    else()
      kelvane_expose(${target} PUBLIC ${LAYER_HEADERS})
    endif()
  endif()
  target_link_libraries(${target} PRIVATE kelvane_warnings kelvane_sanitizers
                                          kelvane_coverage_runtime kelvane_reproducible)
  if(LAYER_COVERED)
    target_link_libraries(${target} PRIVATE kelvane_coverage)
  endif()
  if(LAYER_TRACED)
    target_link_libraries(${target} PRIVATE kelvane_fuzz_tracing)
  endif()
endfunction()
