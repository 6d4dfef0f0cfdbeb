# The Windows build (cross compiled with mingw-w64, see
# mingw-w64-x86_64.cmake): every executable is linked statically, so that
# jestsift.exe needs no DLL beyond the system's, and the tests take
# GoogleTest from its sources, built with the same compiler.
target_link_options(quillet_settings INTERFACE -static -static-libgcc -static-libstdc++)
# The program's own functions stay in .text, ahead of the run time that the
# linker puts after them (program_image_windows.cpp tells the two apart by
# that): no main in .text.startup, no cold parts in .text.unlikely.
target_compile_options(quillet_settings INTERFACE
  -fno-reorder-functions -fno-reorder-blocks-and-partition)
# The wide Win32 API throughout.
target_compile_definitions(quillet_settings INTERFACE UNICODE _UNICODE)

# quillet_windows_googletest(): GoogleTest and GoogleMock from their sources
# (Debian's googletest package puts them in /usr/src/googletest), as the
# targets GTest::gtest, GTest::gmock and GTest::gtest_main.
function(quillet_windows_googletest)
  set(QUILLET_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
      "The sources of GoogleTest for the Windows test binary")
  if(NOT EXISTS ${QUILLET_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${QUILLET_GOOGLETEST_SOURCE} "
                        "(apt-get install googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${QUILLET_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest's own build names its targets GTest::gtest and so on.
  foreach(target gtest gmock gtest_main)
    if(NOT TARGET GTest::${target})
      add_library(GTest::${target} ALIAS ${target})
    endif()
  endforeach()
endfunction()

# Tests left out of the Windows run, by --gtest_filter pattern.
set(QUILLET_POSIX_ONLY_TESTS
  # POSIX descriptors 0 and 1, /dev/full, /proc and /sys, RLIMIT_FSIZE, a
  # path of the host that begins with '/'; file_system_windows_test.cpp and
  # the full-disk case of the wine end-to-end test stand for them.
  FileSystemTest.EmptyNameIsStandardInputOrOutput
  FileSystemTest.EmptyNameIsAStandardStream
  FileSystemTest.ExecutablePathIsThisProgram
  OpenFilesTest.EmptyNameIsStandardInputOrOutput
  FileOperationsTest.DeleteFileAlsoDeletesReadOnlyFiles
  FileOperationsTest.ChangeDirMovesTheCurrentDirectory
  TextFileTest.ReadFailuresGiveNegatedCodesAndAnEmptyList
  TextFileTest.DiskFullingUpKeepsWhatWasWrittenBefore
  # GoogleTest's death tests on Windows start the test binary anew: a
  # temporary directory made before the death statement is another one in
  # the child, and the child's standard error is read back in text mode, so
  # CR LF arrives as LF.
  FileCacheDeathTest.TheProgramsEndWritesTheCacheBack
  ExitRegistryDeathTest.ARunErrorInTheMainFlowRunsThemAll
  ExitRegistryDeathTest.AFailingProcedureLeavesTheRestToRunOnceEach
  TerminationDeathTest.RunErrorEndsWithTheRuntimeErrorLine
  TerminationDeathTest.AFailingExitProcedureHandsOnToWhatItInstalled
)
