# One version for everything built, the project's own (project(VERSION)):
# a generated header for the programs that print it, a VERSIONINFO resource
# in each Windows binary, and on Linux the library's SONAME.

block(SCOPE_FOR VARIABLES)
  set(version_dir "${CMAKE_BINARY_DIR}/generated/version")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/kelvane_version.h.in" "${version_dir}/kelvane_version.h" @ONLY)
  add_library(kelvane_version INTERFACE)
  target_include_directories(kelvane_version INTERFACE "${version_dir}")
endblock()

# kelvane_version_resource(TARGET DESCRIPTION TYPE): gives the Windows
# binary TARGET a version resource from version.rc.in, with its own
# description and file name, in English and in each language of the
# catalogue, whose messages include the description (po/extract.sh). TYPE is DLL, APP or DRV (a kernel driver).
function(kelvane_version_resource target description type)
  if(NOT WIN32)
    return()
  endif()
  set(KELVANE_FILE_DESCRIPTION "${description}")
  set(KELVANE_FILE_TYPE "VFT_${type}")
  set(KELVANE_FILE_SUBTYPE VFT2_UNKNOWN)
  if(type STREQUAL "DRV")
    set(KELVANE_FILE_SUBTYPE VFT2_DRV_SYSTEM)
  endif()
  set(KELVANE_FILE_NAME "$<TARGET_FILE_NAME:${target}>")
  file(READ "${PROJECT_SOURCE_DIR}/cmake/version.rc.in" template)
  string(CONFIGURE "${template}" resource @ONLY)
  set(configured "${CMAKE_BINARY_DIR}/generated/version/${target}.rc.in")
  set(output "${CMAKE_BINARY_DIR}/generated/version/${target}.rc")
  file(GENERATE OUTPUT "${configured}" CONTENT "${resource}")
  # The description in each language of the catalogue.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(po "${PROJECT_SOURCE_DIR}/po")
  add_custom_command(OUTPUT "${output}"
    COMMAND Python3::Interpreter "${po}/translate_version.py" "${configured}" "${output}"
      ${KELVANE_CATALOGUE_ARGUMENTS}
    DEPENDS "${configured}" "${po}/translate_version.py" "${po}/translate_script.py"
      "${po}/catalogue.py" ${KELVANE_CATALOGUES} catalogues
    COMMENT "The version resource of ${target} in each language"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
  # For the test that reads the resource back.
  set_target_properties(${target} PROPERTIES
    KELVANE_FILE_DESCRIPTION "${description}" KELVANE_FILE_TYPE "${type}")
endfunction()

# kelvane_library_version(TARGET): on Linux, libkelvane.so.1.0.0 with the
# SONAME libkelvane.so.1 (the ABI is the 13 exports: the major version
# changes only with them) and the links libkelvane.so.1 and libkelvane.so.
function(kelvane_library_version target)
  if(NOT WIN32)
    set_target_properties(${target} PROPERTIES
      VERSION "${PROJECT_VERSION}" SOVERSION "${PROJECT_VERSION_MAJOR}")
  endif()
endfunction()

# kelvane_symbol_version(TARGET DEF): on Linux, each export named in DEF
# (kelvane.def) carries the symbol version KELVANE_<major>, through a
# version script that also keeps every other symbol local. A program linked
# against it records the version beside each name, and the loader refuses a
# library that lacks it.
function(kelvane_symbol_version target def)
  if(WIN32)
    return()
  endif()
  file(STRINGS "${def}" lines)
  list(FIND lines EXPORTS exports_at)
  math(EXPR names_at "${exports_at} + 1")
  list(SUBLIST lines ${names_at} -1 names)
  list(TRANSFORM names STRIP)
  list(FILTER names EXCLUDE REGEX "^$")
  list(JOIN names ";\n    " globals)
  set(script "${CMAKE_BINARY_DIR}/generated/version/${target}.map")
  file(CONFIGURE OUTPUT "${script}" CONTENT
    "KELVANE_${PROJECT_VERSION_MAJOR} {\n  global:\n    ${globals};\n  local:\n    *;\n};\n" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${def}")
  target_link_options(${target} PRIVATE "-Wl,--version-script=${script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
endfunction()
