# mingw-w64 needs the stdcall names with their @N to export them undecorated
# (--kill-at) and to write an import library that callers compiled with the
# header link against. kelvane_stdcall_def derives that .def from kelvane.def
# and the header's prototypes: N is four bytes per parameter, as every
# parameter of the interface is a pointer or an int. Linking with it checks
# every N, since a wrong one names no symbol.
function(kelvane_stdcall_def header def output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${header}" "${def}")
  file(READ "${header}" prototypes)
  file(STRINGS "${def}" lines)
  set(decorated "")
  set(in_exports FALSE)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" name)
    if(in_exports AND name)
      if(NOT prototypes MATCHES "KELVANE_CALL +${name}\\(([^)]*)\\)")
        message(FATAL_ERROR "${def} exports ${name}, which ${header} does not declare")
      endif()
      set(parameters "${CMAKE_MATCH_1}")
      set(bytes 0)
      if(NOT parameters STREQUAL "void")
        string(REGEX REPLACE "[^,]" "" commas "${parameters}")
        string(LENGTH "${commas}" count)
        math(EXPR bytes "4 * (${count} + 1)")
      endif()
      string(APPEND decorated "    ${name}@${bytes}\n")
    else()
      string(APPEND decorated "${line}\n")
      if(name STREQUAL "EXPORTS")
        set(in_exports TRUE)
      endif()
    endif()
  endforeach()
  file(WRITE "${output}" "${decorated}")
endfunction()

# kelvane_stdcall_dll(TARGET STDCALL-DEF): the Windows DLL TARGET, linked
# with STDCALL-DEF (from kelvane_stdcall_def), exports its names
# undecorated, and its import library TARGET.dll.a maps the callers'
# Name@N to them (the linker's own would drop the @N there too).
function(kelvane_stdcall_dll target stdcall_def)
  set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  target_link_options(${target} PRIVATE -Wl,--kill-at -Wl,--no-undefined)
  # Given a relative path, as dlltool names the symbols after it.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_DLLTOOL}" --kill-at --def "${stdcall_def}" --dllname "$<TARGET_FILE_NAME:${target}>"
            --output-lib "$<TARGET_LINKER_FILE_NAME:${target}>"
    WORKING_DIRECTORY "$<TARGET_LINKER_FILE_DIR:${target}>")
endfunction()
