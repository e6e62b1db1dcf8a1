# cmake --install and CPack: the library with its header, the CMake package
# (find_package(kelvane CONFIG) gives kelvane::kelvane) and a pkg-config
# file; the tool and the driver; the docs. On Windows also kelvane.def, an
# import library for MSVC's linker beside mingw's, and a mingw-w64
# toolchain file for front ends.
# Every rule names its component, which is what each package is made of:
# Runtime (the library), Tools (the front ends), Driver (the driver or its
# stand-in) and SDK (what a developer builds against, and the documents).
include(CMakePackageConfigHelpers)
set(KELVANE_HELP_URL "" CACHE STRING "The MSI's support link in Apps (ARPHELPLINK), if any")
set(KELVANE_ABOUT_URL "" CACHE STRING "The MSI's link to the product in Apps (ARPURLINFOABOUT), if any")

set(KELVANE_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/kelvane")
install(TARGETS kelvane EXPORT kelvane-targets
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Runtime
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT Runtime NAMELINK_COMPONENT SDK
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT SDK
  INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(FILES include/kelvane.h DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT SDK)
install(EXPORT kelvane-targets NAMESPACE kelvane:: DESTINATION "${KELVANE_CMAKE_DIR}" COMPONENT SDK)
set(KELVANE_MSVC_IMPORT "${CMAKE_INSTALL_LIBDIR}/kelvane.lib")
configure_package_config_file(cmake/kelvane-config.cmake.in kelvane-config.cmake
  INSTALL_DESTINATION "${KELVANE_CMAKE_DIR}" PATH_VARS KELVANE_MSVC_IMPORT)
write_basic_package_version_file(kelvane-config-version.cmake COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/kelvane-config.cmake" "${PROJECT_BINARY_DIR}/kelvane-config-version.cmake"
  DESTINATION "${KELVANE_CMAKE_DIR}" COMPONENT SDK)

install(TARGETS kelvanectl RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Tools)

# The documentation folder holds the manuals (docs/, with its language
# folders), the READMEs, CHANGELOG and LICENSE beside them, and the examples
# with the ready bindings; the links between them are rewritten for that one
# folder, where the source tree's top and docs/ are one: docs/x.md in the
# top, ../x in docs/ and ../../x in docs/zh-CN/ lead to x, zh-CN/../x.
block(SCOPE_FOR VARIABLES)
  set(docs "${PROJECT_BINARY_DIR}/package-docs")
  file(GLOB_RECURSE manuals CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/docs"
       "${PROJECT_SOURCE_DIR}/docs/*.md")
  file(GLOB readmes CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/README*.md")
  foreach(document IN LISTS manuals readmes ITEMS CHANGELOG.md)
    if(document IN_LIST manuals)
      set(source "${PROJECT_SOURCE_DIR}/docs/${document}")
      string(REGEX REPLACE "[^/]+/" "../" up "${document}")
      string(REGEX REPLACE "[^/]+$" "" up "${up}")
      set(from "](../${up}")
      set(to "](${up}")
    else()
      set(source "${PROJECT_SOURCE_DIR}/${document}")
      set(from "](docs/")
      set(to "](")
    endif()
    file(READ "${source}" text)
    string(REPLACE "${from}" "${to}" text "${text}")
    file(GENERATE OUTPUT "${docs}/${document}" CONTENT "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    get_filename_component(folder "${document}" DIRECTORY)
    install(FILES "${docs}/${document}" DESTINATION "${CMAKE_INSTALL_DOCDIR}/${folder}" COMPONENT SDK)
  endforeach()
endblock()
install(FILES LICENSE DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT SDK)
install(DIRECTORY docs/images DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT SDK)
install(DIRECTORY examples DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT SDK)
# The Ansible collection kelvane.fleet, where docs/fleet.md's ansible.cfg
# looks for it.
install(DIRECTORY ansible/collections DESTINATION "${CMAKE_INSTALL_DATADIR}/kelvane/ansible" COMPONENT SDK)

if(WIN32)
  install(TARGETS kelvane-admin RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Tools)
  install(PROGRAMS "$<TARGET_FILE:kelvane_sys>" DESTINATION driver COMPONENT Driver)
  install(FILES kelvane.def DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT SDK)
  # kelvane.lib for MSVC's linker: short import records (the COFF import
  # library format), each mapping the caller's _Name@N to the undecorated
  # export, from the same decorated .def as mingw's kelvane.dll.a.
  find_program(KELVANE_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
  set(msvc_def "${PROJECT_BINARY_DIR}/kelvane-msvc.def")
  kelvane_stdcall_def("${PROJECT_SOURCE_DIR}/include/kelvane.h" "${PROJECT_SOURCE_DIR}/kelvane.def" "${msvc_def}")
  set(msvc_import "${PROJECT_BINARY_DIR}/kelvane.lib")
  add_custom_command(OUTPUT "${msvc_import}"
    COMMAND "${KELVANE_LLVM_DLLTOOL}" -m i386 -k -d "${msvc_def}" -D kelvane.dll -l kelvane.lib
    DEPENDS "${msvc_def}" WORKING_DIRECTORY "${PROJECT_BINARY_DIR}" VERBATIM)
  add_custom_target(kelvane_msvc_import ALL DEPENDS "${msvc_import}")
  install(FILES "${msvc_import}" DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT SDK)
else()
  install(TARGETS kelvaned RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Driver)
  # A user unit names kelvaned by an absolute path: where the Debian
  # package puts it.
  set(KELVANE_UNIT_KELVANED "/usr/${CMAKE_INSTALL_BINDIR}/kelvaned")
  configure_file(packaging/linux/kelvaned.service.in kelvaned.service @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/kelvaned.service" DESTINATION lib/systemd/user COMPONENT Driver)
  # Beside it the system unit, for the machine's root folder, hardened.
  configure_file(packaging/linux/kelvaned-system.service.in system/kelvaned.service @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/system/kelvaned.service" DESTINATION lib/systemd/system
          COMPONENT Driver)
  # What journalctl -x tells of each kind of audit record, the tools' and kelvaned's.
  install(FILES packaging/linux/kelvane.catalog packaging/linux/kelvane.zh_CN.catalog
          DESTINATION lib/systemd/catalog COMPONENT Tools)
endif()
# The pkg-config file, relocatable: the prefix is found from where the file
# lies. On Windows beside it the toolchain file for mingw-w64 front ends.
string(REGEX REPLACE "[^/]+" ".." KELVANE_PC_PREFIX "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
configure_file(cmake/kelvane.pc.in kelvane.pc @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/kelvane.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT SDK)
if(WIN32)
  install(FILES cmake/kelvane-mingw-i686.cmake DESTINATION "${KELVANE_CMAKE_DIR}" COMPONENT SDK)
endif()

# The packages: a ZIP for Windows, a .tar.gz and a Debian package for
# Linux; each archive with a SHA256SUMS of every file in it.
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VENDOR "The kelvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "kelvane file-protection control library")
set(CPACK_PACKAGE_CONTACT "The kelvane developers <kelvane@localhost>")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION admin)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "libkelvane.so.1 with its header, CMake package and pkg-config file;
kelvanectl, the admin tool; kelvaned, the stand-in driver, as a systemd
user unit (systemctl --user enable --now kelvaned).")
endif()
kelvane_list_debug_files()
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/Checksums.cmake")
# Beside the archive, the debug files of its binaries in one of their own;
# beside the ZIP, the MSI.
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/DebugArchive.cmake")
set(CPACK_KELVANE_DEBUG_LIST "${PROJECT_BINARY_DIR}/debug-files.txt")
if(WIN32)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  list(APPEND CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/Msi.cmake")
  set(CPACK_KELVANE_PYTHON "${Python3_EXECUTABLE}")
  set(CPACK_KELVANE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
  set(CPACK_KELVANE_SIGN "${KELVANE_SIGN}")
  set(CPACK_KELVANE_BINARY_DIR "${PROJECT_BINARY_DIR}")
  set(CPACK_KELVANE_HELP_URL "${KELVANE_HELP_URL}")
  set(CPACK_KELVANE_ABOUT_URL "${KELVANE_ABOUT_URL}")
endif()
include(CPack)
