# The SM4 transport key shared by the library and the driver: the setting
# KELVANE_TRANSPORT_KEY, 32 hex digits. Without it a random development key
# is generated once per build tree and kept there, so the library and the
# stand-in drivers built in one tree agree; a release build (KELVANE_RELEASE)
# stops without one. The key reaches the code as a generated header in the
# build tree, never as a constant in the sources, and no message ever
# shows it.

set(KELVANE_TRANSPORT_KEY "" CACHE STRING "SM4 transport key shared with the driver (32 hex digits)")

block(SCOPE_FOR VARIABLES)
  set(key_file "${CMAKE_BINARY_DIR}/transport-key.txt")
  # Compared with the empty string: if() alone takes a key such as "0" or
  # thirty-two zeros for false.
  if(NOT KELVANE_TRANSPORT_KEY STREQUAL "")
    set(key "${KELVANE_TRANSPORT_KEY}")
    set(origin "KELVANE_TRANSPORT_KEY")
  elseif(KELVANE_RELEASE)
    message(FATAL_ERROR "kelvane: a release build needs the driver's transport key: configure it with "
                        "-DKELVANE_TRANSPORT_KEY=<32 hexadecimal digits>. The random development key "
                        "is for development builds only.")
  else()
    set(origin "the development transport key kept in ${key_file}")
    if(EXISTS "${key_file}")
      file(READ "${key_file}" key)
      string(STRIP "${key}" key)
    elseif(EXISTS /dev/urandom)
      file(READ /dev/urandom key LIMIT 16 HEX)
      file(WRITE "${key_file}" "${key}\n")
      file(CHMOD "${key_file}" PERMISSIONS OWNER_READ OWNER_WRITE)
    else()
      message(FATAL_ERROR "kelvane: no random source for a development transport key; set KELVANE_TRANSPORT_KEY.")
    endif()
    message(STATUS "kelvane: no KELVANE_TRANSPORT_KEY given; using the development key kept in ${key_file}")
    if(CMAKE_BUILD_TYPE STREQUAL "Release" OR CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
      message(WARNING "kelvane: this release build has a DEVELOPMENT transport key, random for this build tree only. "
                      "It will not match a deployed driver. Set KELVANE_TRANSPORT_KEY for a real release.")
    endif()
  endif()

  if(NOT key MATCHES "^[0-9A-Fa-f]*$")
    message(FATAL_ERROR "kelvane: ${origin} must be 32 hexadecimal digits; it holds other characters.")
  endif()
  string(LENGTH "${key}" key_length)
  if(NOT key_length EQUAL 32)
    message(FATAL_ERROR "kelvane: ${origin} must be 32 hexadecimal digits; it has ${key_length}.")
  endif()

  string(TOLOWER "${key}" key)
  string(REGEX REPLACE "(..)" "0x\\1, " KELVANE_TRANSPORT_KEY_BYTES "${key}")
  set(key_dir "${CMAKE_BINARY_DIR}/generated")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/transport_key.h.in" "${key_dir}/transport_key.h" @ONLY)
  file(CHMOD "${key_dir}/transport_key.h" PERMISSIONS OWNER_READ OWNER_WRITE)

  add_library(kelvane_transport_key INTERFACE)
  target_include_directories(kelvane_transport_key INTERFACE "${key_dir}")
endblock()
