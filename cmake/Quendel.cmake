# Every folder under src/ is one library built from the sources it holds; a
# widgets/ subfolder holds the widget-side code of that folder as a second
# library "<name>_widgets". Sources are found by glob so that adding a unit
# needs no edit here.

# quendel_glob(<out> <folder> <patterns>...): the files of <folder> (a full path) whose names
# match the patterns ("*.cpp"), relative to the current source folder. The folder's path is
# never read as a pattern: each "[", "]", "*" and "?" in it stands alone in brackets (a clone
# under "Backup [2024]" found nothing), and one pattern goes to each glob, as a list of
# them could be split inside such brackets.
function(quendel_glob out folder)
  string(REGEX REPLACE "([][*?])" "[\\1]" literal "${folder}")
  set(all)
  foreach(pattern IN LISTS ARGN)
    file(GLOB found RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS "${literal}/${pattern}")
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# quendel_resources(<target> <.qrc files>...): compiles the Qt resources into the target.
# Not AUTORCC: its build line quotes the path with backslashes only, which breaks in a
# folder whose name holds a quote or "$"; the rule qt_add_resources writes quotes it.
function(quendel_resources target)
  if(ARGN)
    qt_add_resources(compiled ${ARGN})
    target_sources(${target} PRIVATE ${compiled})
  endif()
endfunction()

# quendel_library(<name> [DIR <subdir>] [DEPS <targets>...])
function(quendel_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DIR)
    set(dir ${dir}/${ARG_DIR})
  endif()
  quendel_glob(sources "${dir}" *.cpp *.h)
  quendel_glob(resources "${dir}" *.qrc)
  # A library that found nothing would vanish, and with it whatever links it.
  if(NOT sources AND NOT resources)
    message(FATAL_ERROR "The library ${name} finds no source (*.cpp, *.h, *.qrc) in ${dir}")
  endif()
  add_library(${name} STATIC ${sources})
  quendel_resources(${name} ${resources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# quendel_imported_deps(<out> <targets>...): the imported targets (Qt modules, packages)
# that the targets link, directly or through our libraries, sorted.
function(quendel_imported_deps out)
  set(queue ${ARGN})
  set(seen)
  set(found)
  while(queue)
    list(POP_FRONT queue target)
    if(NOT TARGET ${target} OR target IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(imported ${target} IMPORTED)
    if(imported)
      list(APPEND found ${target})
    else()
      get_target_property(libs ${target} LINK_LIBRARIES)
      if(libs)
        list(APPEND queue ${libs})
      endif()
    endif()
  endwhile()
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# quendel_tests(<library> [DIR <subdir of tests/>] [DEPS <extra targets>...]
#               [NAME <program name without _tests>] [LABELS <labels>...])
# One test program per library, from every *_test.cpp in its folder (and the
# resources of its .qrc files).
function(quendel_tests lib)
  cmake_parse_arguments(ARG "" "DIR;NAME" "DEPS;LABELS" ${ARGN})
  set(program ${lib})
  if(ARG_NAME)
    set(program ${ARG_NAME})
  endif()
  set(labels)
  if(ARG_LABELS)
    set(labels LABELS "${ARG_LABELS}")
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DIR)
    set(dir ${dir}/${ARG_DIR})
  endif()
  quendel_glob(sources "${dir}" *.cpp *.h)
  quendel_glob(resources "${dir}" *.qrc)
  if(NOT sources AND NOT resources)
    message(FATAL_ERROR "The tests of ${lib} find no source (*.cpp, *.h, *.qrc) in ${dir}")
  endif()
  add_executable(${program}_tests ${sources})
  quendel_resources(${program}_tests ${resources})
  target_link_libraries(${program}_tests PRIVATE ${lib} ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  # The libraries under test keep their optimisation; the tests' own code is not hot, and
  # compiling it unoptimised, on a precompiled gtest (and Qt for widget tests), is most of
  # the build's time saved.
  target_compile_options(${program}_tests PRIVATE -O0)
  set(pch <gtest/gtest.h> <gmock/gmock.h> <filesystem> <functional> <map> <memory> <string>
      <vector>)
  if(Qt6::Test IN_LIST ARG_DEPS)
    list(APPEND pch <QtWidgets> <QTest>)
  endif()
  # Test programs that link the same outside packages (so see the same macros) share one
  # precompiled header.
  quendel_imported_deps(packages ${lib} ${ARG_DEPS})
  string(MD5 group "${packages}${ARG_LABELS}")
  get_property(donor GLOBAL PROPERTY quendel_test_pch_${group})
  if(donor)
    target_precompile_headers(${program}_tests REUSE_FROM ${donor})
  else()
    target_precompile_headers(${program}_tests PRIVATE ${pch})
    set_property(GLOBAL PROPERTY quendel_test_pch_${group} ${program}_tests)
  endif()
  target_include_directories(${program}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${program}_tests PRIVATE
    QUENDEL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    QUENDEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${program}_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600 ${labels})
  # One fixture maker at a time per judge suite (see the template).
  set(locks ${CMAKE_CURRENT_BINARY_DIR}/${program}_tests_locks.cmake)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/JudgeSuiteLocks.cmake.in ${locks} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${locks})
endfunction()

# quendel_fuzz_folder(<library>): every fuzz/<library>/<name>.cpp becomes the
# libFuzzer program fuzz_<name>, and a short run of it a CTest test. Seeds
# may lie in fuzz/<library>/corpus/<name>/.
function(quendel_fuzz_folder lib)
  quendel_glob(sources "${CMAKE_CURRENT_SOURCE_DIR}/${lib}" *.cpp)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz_${name} ${src})
    set_target_properties(fuzz_${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(fuzz_${name} PRIVATE ${lib} ${ARGN})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/work/${name})
    set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/${lib}/corpus/${name})
    set(dirs ${work})
    if(EXISTS ${seeds})
      list(APPEND dirs ${seeds})
    endif()
    file(MAKE_DIRECTORY ${work} ${work}-artifacts)
    add_test(NAME fuzz.${name}
      COMMAND $<TARGET_FILE:fuzz_${name}> -max_total_time=${QUENDEL_FUZZ_SECONDS}
              -rss_limit_mb=2560 -timeout=10 -artifact_prefix=${work}-artifacts/ ${dirs})
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
set(QUENDEL_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz target runs in the test suite")

# quendel_bench_folder(<library> [DIR <subdir of bench/>]): every <name>.cpp of
# the folder becomes the Google Benchmark program bench_<name>.
function(quendel_bench_folder lib)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  set(dir ${lib})
  if(ARG_DIR)
    set(dir ${ARG_DIR})
  endif()
  quendel_glob(sources "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" *.cpp)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    add_executable(bench_${name} ${src})
    target_link_libraries(bench_${name} PRIVATE ${lib} ${ARG_DEPS} benchmark::benchmark)
    target_compile_definitions(bench_${name} PRIVATE QUENDEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  endforeach()
endfunction()
