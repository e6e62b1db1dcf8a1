# Run by CPack once an archive is made: the debug files of a release's
# binaries (debug-files.txt) in an archive of their own beside it,
# kelvane-VERSION-SYSTEM-debug.zip or .tar.gz, with a SHA256SUMS, each file
# under the name its binary's .gnu_debuglink gives. None in a build without
# them, nor for the Debian package.
if(NOT CPACK_GENERATOR MATCHES "^(ZIP|TGZ)$" OR NOT EXISTS "${CPACK_KELVANE_DEBUG_LIST}")
  return()
endif()
file(STRINGS "${CPACK_KELVANE_DEBUG_LIST}" files)
if(NOT files)
  return()
endif()
set(name "${CPACK_PACKAGE_FILE_NAME}-debug")
set(top "${CPACK_TOPLEVEL_DIRECTORY}/${name}")
file(REMOVE_RECURSE "${top}")
file(MAKE_DIRECTORY "${top}")
set(sums "")
foreach(file IN LISTS files)
  get_filename_component(base "${file}" NAME)
  file(COPY_FILE "${file}" "${top}/${base}")
  file(SHA256 "${file}" digest)
  string(APPEND sums "${digest}  ${base}\n")
endforeach()
file(WRITE "${top}/SHA256SUMS" "${sums}")
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(tar cf "${CPACK_PACKAGE_DIRECTORY}/${name}.zip" --format=zip)
else()
  set(tar czf "${CPACK_PACKAGE_DIRECTORY}/${name}.tar.gz")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar ${tar} -- "${name}"
  WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
