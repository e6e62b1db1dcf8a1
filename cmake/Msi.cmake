# Run by CPack once the ZIP is made: the same components as an MSI beside
# it, kelvane-VERSION-win32.msi (packaging/windows/make_msi.py), each from
# its own install tree in msi-staging/ of the build folder; signed when the
# release is (KELVANE_SIGN_CERT, cmake/Release.cmake). The MSI takes its
# final name once it is whole and signed: a failure leaves none.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()
set(msi "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi")
set(partial "${msi}.partial")
set(staging "${CPACK_KELVANE_BINARY_DIR}/msi-staging")
file(REMOVE "${msi}" "${partial}")
file(REMOVE_RECURSE "${staging}")
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${CPACK_KELVANE_BINARY_DIR}" --component ${component}
            --prefix "${staging}/${component}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(links "")
if(CPACK_KELVANE_HELP_URL)
  list(APPEND links --help-url "${CPACK_KELVANE_HELP_URL}")
endif()
if(CPACK_KELVANE_ABOUT_URL)
  list(APPEND links --about-url "${CPACK_KELVANE_ABOUT_URL}")
endif()
execute_process(
  COMMAND "${CPACK_KELVANE_PYTHON}" "${CPACK_KELVANE_SOURCE_DIR}/packaging/windows/make_msi.py" ${links}
          "${staging}" "${CPACK_PACKAGE_VERSION}" "${partial}"
  RESULT_VARIABLE made)
if(made EQUAL 0 AND CPACK_KELVANE_SIGN)
  execute_process(COMMAND ${CPACK_KELVANE_SIGN} "${partial}" RESULT_VARIABLE made)
endif()
if(NOT made EQUAL 0)
  file(REMOVE "${partial}")
  message(FATAL_ERROR "The MSI could not be made or signed: no ${CPACK_PACKAGE_FILE_NAME}.msi")
endif()
file(RENAME "${partial}" "${msi}")
message(STATUS "- package: ${msi} generated.")
