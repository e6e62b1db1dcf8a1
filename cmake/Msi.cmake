# Run by CPack once the ZIP is made: the same files as an MSI beside it,
# kelvane-VERSION-win32.msi (packaging/windows/make_msi.py), signed when
# the release is (KELVANE_SIGN_CERT, cmake/Release.cmake).
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()
set(msi "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi")
execute_process(
  COMMAND "${CPACK_KELVANE_PYTHON}" "${CPACK_KELVANE_SOURCE_DIR}/packaging/windows/make_msi.py"
          "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" "${CPACK_PACKAGE_VERSION}" "${msi}"
  COMMAND_ERROR_IS_FATAL ANY)
if(CPACK_KELVANE_SIGN)
  execute_process(COMMAND ${CPACK_KELVANE_SIGN} "${msi}" COMMAND_ERROR_IS_FATAL ANY)
endif()
message(STATUS "- package: ${msi} generated.")
