# The SM4 transport key shared by the library and the driver: the setting
# KELVANE_TRANSPORT_KEY, 32 hex digits. Without it a random development key
# is generated once per build tree and kept there, so the library and the
# stand-in drivers built in one tree agree. The key reaches the code as a
# generated header in the build tree, never as a constant in the sources.

set(KELVANE_TRANSPORT_KEY "" CACHE STRING "SM4 transport key shared with the driver (32 hex digits)")
set(_key_file "${CMAKE_BINARY_DIR}/transport-key.txt")

if(KELVANE_TRANSPORT_KEY)
  if(NOT KELVANE_TRANSPORT_KEY MATCHES "^[0-9A-Fa-f]+$")
    message(FATAL_ERROR "KELVANE_TRANSPORT_KEY must be 32 hexadecimal digits; it holds other characters.")
  endif()
  string(LENGTH "${KELVANE_TRANSPORT_KEY}" _key_length)
  if(NOT _key_length EQUAL 32)
    message(FATAL_ERROR "KELVANE_TRANSPORT_KEY must be 32 hexadecimal digits; it has ${_key_length}.")
  endif()
  set(_key "${KELVANE_TRANSPORT_KEY}")
else()
  if(EXISTS "${_key_file}")
    file(READ "${_key_file}" _key)
    string(STRIP "${_key}" _key)
  else()
    file(READ /dev/urandom _key LIMIT 16 HEX)
    string(LENGTH "${_key}" _key_length)
    if(NOT _key_length EQUAL 32)
      message(FATAL_ERROR "Could not read 16 random bytes for a development transport key; set KELVANE_TRANSPORT_KEY.")
    endif()
    file(WRITE "${_key_file}" "${_key}\n")
    file(CHMOD "${_key_file}" PERMISSIONS OWNER_READ OWNER_WRITE)
  endif()
  message(STATUS "kelvane: no KELVANE_TRANSPORT_KEY given; using the development key kept in ${_key_file}")
  if(CMAKE_BUILD_TYPE STREQUAL "Release" OR CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
    message(WARNING "kelvane: this release build has a DEVELOPMENT transport key, random for this build tree only. "
                    "It will not match a deployed driver. Set KELVANE_TRANSPORT_KEY for a real release.")
  endif()
endif()

string(TOLOWER "${_key}" _key)
string(REGEX REPLACE "(..)" "0x\\1, " KELVANE_TRANSPORT_KEY_BYTES "${_key}")
set(_key_dir "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/transport_key.h.in" "${_key_dir}/transport_key.h" @ONLY)
file(CHMOD "${_key_dir}/transport_key.h" PERMISSIONS OWNER_READ OWNER_WRITE)

add_library(kelvane_transport_key INTERFACE)
target_include_directories(kelvane_transport_key INTERFACE "${_key_dir}")
unset(_key)
