# The map file beside an executable: after linking, the executable's own line
# table (read with the binary tools' ELF reader) becomes <name>.map in the
# layout that the run-time error report reads (code_map/map_lookup.h).
#
# The line table must be there in every build type, so builds whose flags
# carry no debug information get line tables only (-g1, clang's
# -gline-tables-only): they change no generated code, only add sections.
find_program(QUILLET_READELF NAMES readelf)

target_compile_options(quillet_settings INTERFACE
  "$<$<NOT:$<CONFIG:Debug,RelWithDebInfo,CI>>:$<IF:$<CXX_COMPILER_ID:Clang>,-gline-tables-only,-g1>>")

# quillet_write_map(target): writes <target's file name without extension>.map
# beside the linked executable.
function(quillet_write_map target)
  if(NOT QUILLET_READELF)
    message(STATUS "readelf not found: ${target} gets no map file")
    return()
  endif()
  set(dump "$<TARGET_FILE:${target}>.lines")
  set(map "$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.map")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND sh -c "\"$0\" -lW --debug-dump=decodedline \"$1\" > \"$2\""
            ${QUILLET_READELF} $<TARGET_FILE:${target}> ${dump}
    COMMAND quillet_map_writer ${dump} ${map}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${dump}
    COMMENT "Writing the map file of ${target}"
    VERBATIM)
  add_dependencies(${target} quillet_map_writer)
endfunction()
