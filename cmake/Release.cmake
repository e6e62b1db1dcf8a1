# The shipped binaries: hardened Windows images in every build; in a
# release build (KELVANE_RELEASE, the *-release presets) also the same bytes
# from the same sources and key in any folder, and each binary stripped with
# its debug information in a file beside it; on Windows, signed when a
# certificate is given.

# Authenticode: with KELVANE_SIGN_CERT and KELVANE_SIGN_KEY (PEM files),
# every shipped PE image and the MSI are signed (packaging/windows/sign.sh;
# the key's password from KELVANE_SIGN_PASSWORD in the environment). Unset,
# nothing is signed.
set(KELVANE_SIGN_CERT "" CACHE FILEPATH "Authenticode certificate (PEM) to sign the Windows files with")
set(KELVANE_SIGN_KEY "" CACHE FILEPATH "Its private key (PEM)")
set(KELVANE_SIGN_TIMESTAMP_URL "" CACHE STRING "An RFC 3161 time-stamp server for the signatures (optional)")
set(KELVANE_SIGN "")
if(WIN32 AND KELVANE_SIGN_CERT)
  if(NOT KELVANE_SIGN_KEY)
    message(FATAL_ERROR "KELVANE_SIGN_CERT is set without KELVANE_SIGN_KEY")
  endif()
  find_program(KELVANE_OSSLSIGNCODE osslsigncode REQUIRED)
  set(KELVANE_SIGN bash "${PROJECT_SOURCE_DIR}/packaging/windows/sign.sh")
  if(KELVANE_SIGN_TIMESTAMP_URL)
    list(APPEND KELVANE_SIGN -t "${KELVANE_SIGN_TIMESTAMP_URL}")
  endif()
  list(APPEND KELVANE_SIGN "${KELVANE_SIGN_CERT}" "${KELVANE_SIGN_KEY}")
endif()

# kelvane_harden_image(TARGET): a Windows image the loader places anywhere
# (DYNAMIC_BASE), whose data never runs (NX_COMPAT), and that declares it
# registers no SEH handler (NO_SEH): none of our binaries sets one, since
# GCC's i686 exceptions unwind by DWARF tables, and the test of the flags
# checks that no code touches the handler chain at %fs:0.
function(kelvane_harden_image target)
  if(WIN32)
    target_link_options(${target} PRIVATE -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-seh)
  endif()
endfunction()

# kelvane_stack_protector(TARGET...): -fstack-protector-strong for the code
# of TARGETs. On Windows it links libssp in, which imports ADVAPI32.dll for
# its random guard: right for kelvanectl.exe, not for kelvane.dll (KERNEL32
# and msvcrt alone) nor kelvane.sys (no C runtime in the kernel).
function(kelvane_stack_protector)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -fstack-protector-strong)
    # Public: whatever links a library built so needs the guard's runtime.
    target_link_options(${target} PUBLIC -fstack-protector-strong)
  endforeach()
endfunction()

# kelvane_release_binary(TARGET): in a release build, TARGET's file without
# time stamp, stripped, its debug information in FILE.debug beside it and
# named in its .gnu_debuglink section (with the debug file's CRC), which
# gdb and objdump follow. objcopy stamps a PE file it writes with the time
# unless SOURCE_DATE_EPOCH says otherwise: zero, as --no-insert-timestamp.
function(kelvane_release_binary target)
  if(NOT KELVANE_RELEASE)
    return()
  endif()
  if(WIN32)
    target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
  endif()
  set(objcopy "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=0 "${CMAKE_OBJCOPY}")
  set_property(GLOBAL APPEND PROPERTY KELVANE_DEBUG_FILES "$<TARGET_FILE:${target}>.debug")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug "$<TARGET_FILE:${target}>" "$<TARGET_FILE:${target}>.debug"
    COMMAND ${objcopy} --strip-all "--add-gnu-debuglink=$<TARGET_FILE:${target}>.debug"
            "$<TARGET_FILE:${target}>"
    VERBATIM)
endfunction()

# kelvane_shipped_binary(TARGET TYPE APP|DLL|DRV DESCRIPTION TEXT
#                        [STACK_PROTECTED TARGET...]): everything a binary
# that ships gets, called where TARGET is made: its version, a hardened
# image, a release's stripped file, a signature when one is asked for; and a stack protector for TARGET and
# the libraries named, where it suits the binary.
function(kelvane_shipped_binary target)
  cmake_parse_arguments(PARSE_ARGV 1 ship "" "TYPE;DESCRIPTION" "STACK_PROTECTED")
  kelvane_version_resource(${target} "${ship_DESCRIPTION}" ${ship_TYPE})
  kelvane_harden_image(${target})
  kelvane_release_binary(${target})
  if(KELVANE_SIGN)
    add_custom_command(TARGET ${target} POST_BUILD COMMAND ${KELVANE_SIGN} "$<TARGET_FILE:${target}>" VERBATIM)
  endif()
  if(ship_STACK_PROTECTED)
    kelvane_stack_protector(${target} ${ship_STACK_PROTECTED})
  endif()
endfunction()

# kelvane_list_debug_files(): writes debug-files.txt, the debug files of
# every release binary, one a line, for the debug archive that CPack makes
# (cmake/DebugArchive.cmake). Called once every binary is declared.
function(kelvane_list_debug_files)
  get_property(files GLOBAL PROPERTY KELVANE_DEBUG_FILES)
  list(JOIN files "\n" lines)
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/debug-files.txt" CONTENT "${lines}\n")
endfunction()
