# The databases that ship prepared in the application package are built from
# the SQL files in resources/sql into a folder of generated resources in the
# build tree. The package's Bundle looks there after its own folder.
find_program(SQLITE3_PROGRAM sqlite3 REQUIRED)

set(VELA_GENERATED_RESOURCES_DIR ${CMAKE_BINARY_DIR}/generated-resources)

set(prepared_databases)
foreach(database cache favourites)
  set(script ${CMAKE_SOURCE_DIR}/resources/sql/${database}.sql)
  set(output ${VELA_GENERATED_RESOURCES_DIR}/${database}.sqlite)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELA_GENERATED_RESOURCES_DIR}
    COMMAND ${CMAKE_COMMAND} -E remove -f ${output}.new
    COMMAND ${SQLITE3_PROGRAM} -bail ${output}.new ".read ${script}"
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.new ${output}
    DEPENDS ${script}
    COMMENT "Preparing ${database}.sqlite"
    VERBATIM)
  list(APPEND prepared_databases ${output})
endforeach()
add_custom_target(prepared_databases ALL DEPENDS ${prepared_databases})
