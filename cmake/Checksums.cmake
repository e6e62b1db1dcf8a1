# Run by CPack once the package's files are staged: writes SHA256SUMS, the
# digest of every file beside its path, in the form `sha256sum -c` reads
# (links, such as libkelvane.so, lead to a file listed). Archives alone: a
# Debian package has its own digests, and its root is the system's.
if(NOT CPACK_GENERATOR MATCHES "^(ZIP|TGZ)$")
  return()
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(SORT files)
set(sums "")
foreach(file IN LISTS files)
  if(IS_SYMLINK "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${file}")
    continue()
  endif()
  file(SHA256 "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${file}" digest)
  string(APPEND sums "${digest}  ${file}\n")
endforeach()
file(WRITE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/SHA256SUMS" "${sums}")
