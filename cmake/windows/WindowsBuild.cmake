# The Windows build (cross compiled with mingw-w64, see
# mingw-w64-x86_64.cmake): every executable is linked statically, so that
# jestsift.exe needs no DLL beyond the system's, and the tests take
# GoogleTest from its sources, built with the same compiler.
target_link_options(quillet_settings INTERFACE -static -static-libgcc -static-libstdc++)
# The fortified C library calls of optimised builds live in libssp on
# mingw-w64 (linked statically as the rest).
target_link_libraries(quillet_settings INTERFACE ssp)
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
  # Symbolic links, which libstdc++ makes only on POSIX (file identity by
  # volume and file index is shown by file_system_windows_test.cpp).
  CommandLineRunTest.EveryCommandAnswersAsItShouldAndWritesOnlyWhatItMust
  FileIdentityTest.NamesOfOneFileAreTheSameFileAndOthersAreNot
  FileReplacementTest.TheFileKeepsItsPermissionsAndItsLink
  FileSystemTest.ReadableFileIsARegularFile
  # A reader that opens a file while it is being replaced is refused for
  # that moment on Windows (a sharing violation); the test counts that as a
  # torn file. Wine keeps a file time that is set with less than a second's
  # precision.
  FileReplacementTest.AnotherReaderAlwaysFindsOneWholeFile
  FileReplacementTest.AnUnchangedFileIsNotWrittenAtAll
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
  FileCacheDeathTest.NoCacheIsMadeOnceTheProgramIsEnding
  LogFilesDeathTest.LogsStartedOnceTheProgramIsEndingWriteAtOnce
  FileReplacementTest.AKillAtAnyStepLeavesTheOldOrTheNewFileComplete
  # Windows has no limit on the size of a process's files (the full-disk
  # case of the wine end-to-end test stands for these), no named pipe in a
  # directory, no cgroups, no signal that ends a process on request and no
  # console under wine for Ctrl-Break to reach a child (signals_windows_test
  # calls the console control handler as the system does); the shell
  # scripts of these tests start the POSIX program.
  FileSystemDeathTest.AFailedAppendLeavesNothingOfItsBytes
  FileReplacementTest.AFullDiskLeavesTheOldFileAndItsBackupAlone
  ReportRunTest.AReportThatCannotBeWrittenIsShownAndEndsWithExitCodeOne
  JobsPipelineTest.AFullDiskLeavesTheSameOnEveryWorkerCount
  JobsPipelineTest.OutputAndConsoleInOneFileKeepTheirOrderOnEveryWorkerCount
  OutputFaultTest.AFullDiskGivesOneReportWholeMessagesAndExitCodeOne
  OutputFaultTest.AForcedEndWaitsForTheMessageBeingWritten
  MapLookupTest.NoStreamDeviceOrOversizedFileIsRead
  FileSystemTest.ReadingOnlyRegularFilesNeverWaits
  MemoryRunTest.*
  ReportRunTest.ARunThatCouldNotFilterItsMessagesSaysWhyInItsReport
  ReportRunTest.AStoppedRunReportsWhatWasDoneAndSaysSo
  StopRunTest.*
  FreshOutputRunTest.AnInterruptedRunLeavesTheOldOutputAsItWas
  FreshOutputRunTest.AFifoIsWrittenIntoNeverReplaced
  FreshOutputRunTest.AnotherRunsSweepLeavesTheNewFileOfALiveRunAlone
  BaseRunTest.NewGoesOnAfterTheLastMessageWrittenByAFailedRun
  BaseRunTest.WithAFreshOutputNewRemembersOnlyOnceTheOutputIsInPlace
  BaseRunTest.NewGoesOnAfterTheLastMessageWrittenByARunEndedBySignal
  # Wine leaves a deleted file's pending deletion untold on its open handles
  # (Windows tells it: file_system_windows.cpp asks for it).
  LineAppenderTest.AFileRemovedSinceItWasOpenedIsAFailure
  FileSystemTest.AppendingToARemovedFileFailsAndAMovedOneStillTakesIt
  OutputFaultTest.AnOutputRemovedWhileTheBatchRunsIsAFailureThatEndsIt
  # A program folder without settings or rules: the home on Windows is then
  # the user's application data (ProgramHomeTest and the wine end-to-end
  # test show it).
  ProgramRunTest.FirstRunCreatesTheSettingsFileWithAllTwelveKeys
  ProgramRunTest.HelpIsShownForNoArgumentsForHelpSwitchesAndForAboutWithoutAFile
  ProgramRunTest.MissingRuleFilesAreReportedWithTheirFallbackNamesAndTheRunGoesOn
  StandardStreamRunTest.QuietRunsShowOnlyErrorLinesAndTheFinalMessage
  # The character set of console text follows the console's code page on
  # Windows, not LC_ALL.
  PlainConsoleTest.*
  ProgramRunTest.ConsoleTextFollowsTheLocaleWhileFilesKeepTheirBytes
  ProgramRunTest.MessagesInUtf8AndKoi8rLoseWhatTheirTextLosesAndKeepTheirBytes
  # The language of the reasons is the user's locale's on Windows, and the
  # home of an installed program is the user's application data there.
  TextFormsRunTest.ReasonsAreInTheLanguageOfTheLocale
  TextFormsRunTest.TheHomeIsSeededInTheFormOfTheLocale
  # A Windows file name holds no control bytes.
  TextFormsRunTest.AFileNameIsShownInTheFormOfEachTextAndItsControlBytesCannotAct
  # A new home's access list is the one its parent hands down; std::filesystem
  # shows Windows permissions only as the read-only attribute.
  HomeSeedingTest.NewHomeGetsCopiesOfTheSampleRuleFilesOnly
)

# quillet_windows_tests(): the unit tests under wine, one process for the
# whole binary (every start of wine costs), and the end-to-end comparison of
# jestsift.exe under wine with the Linux build of the same sources.
function(quillet_windows_tests)
  list(JOIN QUILLET_POSIX_ONLY_TESTS ":" posix_only)
  add_test(NAME quillet_tests COMMAND quillet_tests --gtest_filter=-${posix_only}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(quillet_tests PROPERTIES
    ENVIRONMENT "QUILLET_BINARY_DIR=${CMAKE_BINARY_DIR};QUILLET_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 900)
  set(QUILLET_LINUX_JESTSIFT ${PROJECT_SOURCE_DIR}/build/jestsift CACHE FILEPATH
      "The Linux build of jestsift that jestsift.exe under wine is compared with")
  add_test(NAME WineMatchesLinux
    COMMAND ${PROJECT_SOURCE_DIR}/testing/wine_program_test.sh ${QUILLET_LINUX_JESTSIFT}
            $<TARGET_FILE:jestsift> ${PROJECT_SOURCE_DIR}/examples
            ${PROJECT_SOURCE_DIR}/cmake/windows/wine-run.sh)
  set_tests_properties(WineMatchesLinux PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endfunction()

# quillet_windows_package(): `cpack` in the build directory makes
# jestsift-<version>-win64.zip: the program and its map file, the sample
# rule set and the README, in one folder, where the program finds its rules.
function(quillet_windows_package)
  install(TARGETS jestsift RUNTIME DESTINATION .)
  # Without its map file a fault report names no source line ("Line # -2"):
  # a package without one is not made.
  install(CODE "if(NOT EXISTS \"${PROJECT_BINARY_DIR}/jestsift.map\")
    message(FATAL_ERROR \"${PROJECT_BINARY_DIR}/jestsift.map is missing: the map writer runs \"
      \"under wine, which this machine lacks; install wine and build again\")
  endif()")
  install(FILES ${PROJECT_BINARY_DIR}/jestsift.map DESTINATION .)
  file(GLOB sample_rules ${PROJECT_SOURCE_DIR}/examples/*.dat)
  install(FILES ${sample_rules} DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/examples/README.md DESTINATION . RENAME rules.md)
  install(FILES ${PROJECT_SOURCE_DIR}/examples/messages.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP PARENT_SCOPE)
  set(CPACK_PACKAGE_NAME jestsift PARENT_SCOPE)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION} PARENT_SCOPE)
  set(CPACK_SYSTEM_NAME win64 PARENT_SCOPE)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON PARENT_SCOPE)
  set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR} PARENT_SCOPE)
endfunction()
