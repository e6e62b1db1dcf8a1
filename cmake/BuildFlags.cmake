# The compile and link settings of our own code, as interface targets that
# each target links where they apply; nothing is set for the whole tree.
# Warnings are errors through CMAKE_COMPILE_WARNING_AS_ERROR, which the
# presets turn on, and which third-party sources turn off for themselves.

add_library(kelvane_warnings INTERFACE)
target_compile_options(kelvane_warnings INTERFACE -Wall -Wextra)

# No exceptions and no RTTI: the library, whose exports no exception may
# cross, and everything that runs in the kernel.
add_library(kelvane_no_exceptions INTERFACE)
target_compile_options(kelvane_no_exceptions INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)

# Freestanding C++: no hosted library assumed (the crypto, the driver model).
add_library(kelvane_freestanding INTERFACE)
target_compile_options(kelvane_freestanding INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-ffreestanding>)
target_link_libraries(kelvane_freestanding INTERFACE kelvane_no_exceptions)

# Kernel C++: freestanding, and the C++ standard library and its runtime
# (thread-safe statics) out of reach.
add_library(kelvane_kernel_cxx INTERFACE)
target_compile_options(kelvane_kernel_cxx INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-nostdinc++ -fno-threadsafe-statics>)
target_link_libraries(kelvane_kernel_cxx INTERFACE kelvane_freestanding)

add_library(kelvane_sanitizers INTERFACE)
if(KELVANE_SANITIZE)
  target_compile_options(kelvane_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(kelvane_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# gcov: the figures are of the library and the stand-in driver as the tests
# run them, so only they are compiled for it; everything links its runtime.
add_library(kelvane_coverage INTERFACE)
add_library(kelvane_coverage_runtime INTERFACE)
if(KELVANE_COVERAGE)
  target_compile_options(kelvane_coverage INTERFACE --coverage)
  target_link_options(kelvane_coverage_runtime INTERFACE --coverage)
endif()

# libFuzzer's guidance for the code under fuzzing; the fake platform and
# the crypto (which compares nothing that depends on its input) go without.
add_library(kelvane_fuzz_tracing INTERFACE)
if(KELVANE_FUZZ)
  target_compile_options(kelvane_fuzz_tracing INTERFACE -fsanitize=fuzzer-no-link)
endif()
