# quendel_text_tables(<target> <function> <data folder>): every <code>.tsv of
# the data folder (one language each) is compiled into <target> as the table
# returned by <function>() (see src/texts/TextTableData.h). Adding a
# language's file needs no edit here.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(quendel_text_tables target function datadir)
  # Paths relative to the current source folder, where the generator runs.
  quendel_glob(data "${datadir}" *.tsv)
  if(NOT data)
    message(FATAL_ERROR "The text tables of ${target} find no data file (*.tsv) in ${datadir}")
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
  set(gen ${PROJECT_SOURCE_DIR}/tools/gen_text_tables.py)
  add_custom_command(OUTPUT ${out}
    COMMAND Python3::Interpreter ${gen} ${out} ${function} ${data}
    DEPENDS ${gen} ${data}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "Generating the text tables of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
