# The map file beside an executable: after linking, the executable's own line
# table (read with the binary tools: readelf for ELF, objdump for a Windows
# PE image) becomes <name>.map in the layout that the run-time error report
# reads (ending/map_lookup.h).
#
# The line table must be there in every build type, so builds whose flags
# carry no debug information get line tables only (-g1, clang's
# -gline-tables-only): they change no generated code, only add sections.
if(WIN32)
  find_program(QUILLET_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump)
  set(quillet_line_dumper ${QUILLET_OBJDUMP})
  set(quillet_line_dump_options -h -p --dwarf=decodedline)
else()
  find_program(QUILLET_READELF NAMES readelf)
  set(quillet_line_dumper ${QUILLET_READELF})
  set(quillet_line_dump_options -lW --debug-dump=decodedline)
endif()

target_compile_options(quillet_settings INTERFACE
  "$<$<NOT:$<CONFIG:Debug,RelWithDebInfo,CI>>:$<IF:$<CXX_COMPILER_ID:Clang>,-gline-tables-only,-g1>>")

# quillet_write_map(target): writes <target's file name without extension>.map
# beside the linked executable.
function(quillet_write_map target)
  if(NOT quillet_line_dumper)
    message(STATUS "no binary tools to read the line table: ${target} gets no map file")
    return()
  endif()
  # A cross-compiled map writer runs through the emulator (wine).
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(STATUS "no emulator for the map writer: ${target} gets no map file")
    return()
  endif()
  set(dump "$<TARGET_FILE:${target}>.lines")
  set(map "$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.map")
  list(JOIN quillet_line_dump_options " " options)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND sh -c "\"$0\" ${options} \"$1\" > \"$2\""
            ${quillet_line_dumper} $<TARGET_FILE:${target}> ${dump}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:quillet_map_writer> ${dump} ${map}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${dump}
    COMMENT "Writing the map file of ${target}"
    VERBATIM)
  add_dependencies(${target} quillet_map_writer)
endfunction()
