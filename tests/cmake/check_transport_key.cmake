# Configures the probe project with a transport key and checks the outcome.
#
#   cmake -DSOURCE=<repository> -DWORK=<scratch folder> [-DKEY=<key>]
#         [-DEXPECT_ERROR=<regex> | -DEXPECT_BYTES=<header bytes> | -DRELEASE=ON]
#         -P check_transport_key.cmake
#
# EXPECT_ERROR: the configure step fails and says so. EXPECT_BYTES: it
# succeeds and the generated header holds these bytes. RELEASE: a release
# build stops without a key, and takes one given. None: no key is
# given, and a development key is made, kept across reconfigures, warned
# about in a release build, and checked when its file is damaged. In every
# case no message shows the key.

set(probe "${CMAKE_CURRENT_LIST_DIR}/transport_key_probe")
set(header "${WORK}/generated/transport_key.h")

# Configures the probe with the given -D arguments into `result` and
# `output`; `said` is the output on one line, as CMake wraps its messages.
function(configure_probe)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${probe}" -B "${WORK}" "-DKELVANE_SOURCE_DIR=${SOURCE}" ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${output}")
  set(result "${result}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
  set(said "${said}" PARENT_SCOPE)
endfunction()

# Fails with `message` unless the condition given after it holds.
function(expect message)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${message}\n--- configure output:\n${output}")
  endif()
endfunction()

function(expect_key_not_shown key)
  string(TOLOWER "${said}" lower)
  string(TOLOWER "${key}" key)
  string(FIND "${lower}" "${key}" at)
  expect("a message shows the key" at EQUAL -1)
endfunction()

file(REMOVE_RECURSE "${WORK}")

if(DEFINED EXPECT_ERROR)
  configure_probe("-DKELVANE_TRANSPORT_KEY=${KEY}")
  expect("the key '${KEY}' was accepted" NOT result EQUAL 0)
  expect("the message does not name the setting"
         said MATCHES "KELVANE_TRANSPORT_KEY must be 32 hexadecimal digits")
  expect("the message does not say '${EXPECT_ERROR}'" said MATCHES "${EXPECT_ERROR}")
  expect("a header was generated from a malformed key" NOT EXISTS "${header}")
elseif(DEFINED EXPECT_BYTES)
  configure_probe("-DKELVANE_TRANSPORT_KEY=${KEY}")
  expect("the key was refused" result EQUAL 0)
  file(READ "${header}" generated)
  string(FIND "${generated}" "{${EXPECT_BYTES}, }" at)
  expect("the header does not hold {${EXPECT_BYTES}, }:\n${generated}" NOT at EQUAL -1)
  expect_key_not_shown("${KEY}")
elseif(RELEASE)
  configure_probe(-DKELVANE_RELEASE=ON)
  expect("a release build was configured without a key" NOT result EQUAL 0)
  expect("the message does not say that a release needs the key"
         said MATCHES "a release build needs the driver's transport key: configure it with -DKELVANE_TRANSPORT_KEY=")
  expect("a development key was made for a release" NOT EXISTS "${WORK}/transport-key.txt")
  expect("a header was generated without a key" NOT EXISTS "${header}")
  configure_probe(-DKELVANE_RELEASE=ON -DKELVANE_TRANSPORT_KEY=00112233445566778899aabbccddeeff)
  expect("a release build refused a key" result EQUAL 0)
  expect("a release build with its key warned" NOT said MATCHES "development key")
else()
  configure_probe()
  expect("configuring without a key failed" result EQUAL 0)
  expect("no word of the development key" said MATCHES "development key")
  expect("a warning in a build that is not a release" NOT said MATCHES "DEVELOPMENT")
  file(READ "${WORK}/transport-key.txt" key)
  string(STRIP "${key}" key)
  expect("the kept key is not hex: ${key}" key MATCHES "^[0-9a-f]+$")
  string(LENGTH "${key}" length)
  expect("the kept key has ${length} digits" length EQUAL 32)
  expect_key_not_shown("${key}")
  file(READ "${header}" first)

  configure_probe(-DCMAKE_BUILD_TYPE=Release)
  expect("reconfiguring without a key failed" result EQUAL 0)
  expect("a release build did not warn" said MATCHES "DEVELOPMENT transport key")
  file(READ "${header}" second)
  expect("reconfiguring changed the development key" first STREQUAL second)

  file(WRITE "${WORK}/transport-key.txt" "not a key\n")
  configure_probe()
  expect("a damaged development key was accepted" NOT result EQUAL 0)
  expect("the message does not name the damaged key file" said MATCHES "transport-key.txt must be 32 hexadecimal digits")
endif()
