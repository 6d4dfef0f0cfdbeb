# Compiler settings shared by every target of the tree, as one interface
# target that each library, test and tool links.
add_library(quillet_settings INTERFACE)
target_include_directories(quillet_settings INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(quillet_settings INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 reports -Wrestrict for std::string concatenation at -O3, a known
# false positive of its optimiser (GCC bug 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(quillet_settings INTERFACE -Wno-restrict)
endif()

if(QUILLET_WERROR)
  target_compile_options(quillet_settings INTERFACE -Werror)
endif()

if(QUILLET_SANITIZE)
  target_compile_options(quillet_settings INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quillet_settings INTERFACE -fsanitize=address,undefined)
endif()

if(QUILLET_SANITIZE_THREADS)
  if(QUILLET_SANITIZE)
    message(FATAL_ERROR "QUILLET_SANITIZE_THREADS and QUILLET_SANITIZE cannot be combined")
  endif()
  # Data races between the threads of the pipeline and of rule loading.
  target_compile_options(quillet_settings INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(quillet_settings INTERFACE -fsanitize=thread)
endif()

if(QUILLET_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUILLET_FUZZ needs clang (set CMAKE_CXX_COMPILER=clang++)")
  endif()
  # Every library is built with coverage for the fuzzer; the fuzz targets add
  # the libFuzzer main themselves.
  target_compile_options(quillet_settings INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(quillet_settings INTERFACE -fsanitize=address,undefined)
endif()

# The CI build type keeps assertions on with optimisation.
set(CMAKE_CXX_FLAGS_CI "-O2 -g" CACHE STRING "Flags of the CI build type" FORCE)

# Optimised builds are hardened as Debian hardens its packages: fortified
# C library calls, and a read-only GOT bound at start-up.
if(NOT QUILLET_SANITIZE AND NOT QUILLET_FUZZ)
  target_compile_options(quillet_settings INTERFACE
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
# (ELF only: a PE image has no GOT of that kind.)
if(NOT WIN32)
  target_link_options(quillet_settings INTERFACE -Wl,-z,relro -Wl,-z,now)
endif()
