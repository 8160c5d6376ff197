# Helpers shared by every folder of code.
#
# tarvo_library(<target> [DEPS <outside libs...>])
#   A static library of every .cpp below the calling folder, except tests/,
#   main.cpp files (programs) and sub-folders with a CMakeLists.txt of their
#   own (libraries of their own, added by the folder's CMakeLists.txt); every .fbs schema below it is compiled by flatc
#   and its <name>_generated.h is on the library's include path.
#   The repository root is the include root: #include "can/Message.h".
#   It links the project libraries the layer table lets it include
#   (cmake/Layers.cmake, the one place they are named); DEPS names only
#   outside libraries (Qt, zlib, ...).
# tarvo_tests(<target> [DEPS <libs...>])
#   One test program <lib>_tests of every <folder>/tests/*.cpp and
#   tests/support/*.cpp, each of its test suites registered with CTest as
#   <lib without tarvo_>.<Suite> (tarvo_register_suites).
# tarvo_flatbuffers(<target> <schema.fbs...>)
#   Generates <name>_generated.h beside the build folder of <target>.

set(TARVO_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual)
# GCC 12 at -O3 reports impossible overlaps inside std::string's own
# operator+ (a known false positive of its -Wrestrict); later GCCs do not.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TARVO_WARNINGS -Wno-restrict)
endif()
if(TARVO_WERROR)
  list(APPEND TARVO_WARNINGS -Werror)
endif()

# Qt's lower-case keywords (signals, slots, emit) are plain macros that break
# ordinary names such as a "signals" field; Qt code here says Q_SIGNALS,
# Q_SLOTS and Q_EMIT.
add_compile_definitions(QT_NO_KEYWORDS)

function(tarvo_warnings target)
  target_compile_options(${target} PRIVATE ${TARVO_WARNINGS})
endfunction()

# Sub-folders below the calling folder that are libraries of their own (they
# have a CMakeLists.txt): the calling folder's library stops at them.
function(tarvo_sublibrary_folders out)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(folders)
  foreach(list ${lists})
    get_filename_component(folder ${list} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

function(tarvo_exclude_sublibraries var)
  tarvo_sublibrary_folders(folders)
  set(kept)
  foreach(file ${${var}})
    set(inside FALSE)
    foreach(folder ${folders})
      string(FIND "${file}" "${folder}/" pos)
      if(pos EQUAL 0)
        set(inside TRUE)
      endif()
    endforeach()
    if(NOT inside)
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# The layer table (cmake/Layers.cmake): the include check reads it, and the
# build takes each library's project libraries from it (tarvo_library).
function(tarvo_layer folder)
  cmake_parse_arguments(ARG "TEST_SUPPORT" "LIBRARY" "MAY_INCLUDE;TESTS_MAY_INCLUDE;MAY_NOT_INCLUDE" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TARVO_LAYERS ${folder})
  set_property(GLOBAL PROPERTY TARVO_LAYER_LIBRARY_${folder} "${ARG_LIBRARY}")
  set_property(GLOBAL PROPERTY TARVO_LAYER_MAY_INCLUDE_${folder} "${ARG_MAY_INCLUDE}")
endfunction()

# The library a folder of the table belongs to: its own or that of the
# nearest folder above it with one; empty for programs.
function(tarvo_layer_library folder out)
  set(${out} "" PARENT_SCOPE)
  while(folder)
    get_property(lib GLOBAL PROPERTY TARVO_LAYER_LIBRARY_${folder})
    if(lib)
      set(${out} ${lib} PARENT_SCOPE)
      return()
    endif()
    string(FIND "${folder}" "/" slash REVERSE)
    if(slash LESS 0)
      return()
    endif()
    string(SUBSTRING "${folder}" 0 ${slash} folder)
  endwhile()
endfunction()

# The project libraries <target> links: the libraries of every folder that a
# folder of <target> may include, by the layer table alone.
function(tarvo_layer_dependencies target out)
  get_property(layers GLOBAL PROPERTY TARVO_LAYERS)
  set(deps)
  foreach(folder ${layers})
    tarvo_layer_library(${folder} lib)
    if(NOT lib STREQUAL target)
      continue()
    endif()
    get_property(includes GLOBAL PROPERTY TARVO_LAYER_MAY_INCLUDE_${folder})
    foreach(other ${includes})
      tarvo_layer_library(${other} dep)
      if(dep AND NOT dep STREQUAL target)
        list(APPEND deps ${dep})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES deps)
  set(${out} ${deps} PARENT_SCOPE)
endfunction()

# Links <target> to the libraries the table gives it. A library whose first
# sources have not landed yet is no target: its own libraries stand in.
function(tarvo_link_layers target)
  tarvo_layer_dependencies(${target} todo)
  set(seen)
  set(links)
  while(todo)
    list(POP_FRONT todo dep)
    if(dep IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${dep})
    if(TARGET ${dep})
      list(APPEND links ${dep})
    else()
      tarvo_layer_dependencies(${dep} further)
      list(APPEND todo ${further})
    endif()
  endwhile()
  target_link_libraries(${target} PUBLIC ${links})
endfunction()

function(tarvo_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  tarvo_exclude_sublibraries(sources)
  if(NOT sources)
    return() # a folder whose first sources have not landed yet
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  # DEPS names outside libraries only; the project's come from the table,
  # linked once every folder has made its targets.
  # (A deferred call reads its arguments when it runs: EVAL fixes them now.)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL tarvo_link_layers [[${target}]])")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  tarvo_warnings(${target})
  tarvo_automoc(${target})
  tarvo_precompile(${target})
  tarvo_alone(${target} ${sources})
  file(GLOB_RECURSE schemas CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.fbs)
  list(FILTER schemas EXCLUDE REGEX "/tests/")
  tarvo_exclude_sublibraries(schemas)
  if(schemas)
    tarvo_flatbuffers(${target} ${schemas})
  endif()
endfunction()

# Build speed: precompiled headers of the standard library, Qt's core
# types and GoogleTest, one shared by the libraries and one by the test
# programs; unity builds that compile a folder's files a few at a time. Both only change how the sources are fed to the
# compiler; TARVO_PCH=OFF and TARVO_UNITY=OFF give the plain build, which
# shows a file that does not include what it uses.
# GCC 12 at -O3 inlines differently behind a precompiled header and then
# reports impossible bounds inside std::string (false positives that GCC 13
# no longer gives); there the Release build goes without.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  option(TARVO_PCH "Precompiled headers" OFF)
else()
  option(TARVO_PCH "Precompiled headers" ON)
endif()
option(TARVO_UNITY "Unity (jumbo) builds" ON)
# About 40 % of a unity file's time at -O0 is parsing the headers its sources
# share: 16 sources a file spread that over twice as many as 8 did (a cold
# sanitizer build of the lower libraries took about a quarter less processor
# time at 24, with more clashes of file-local names).
set(TARVO_UNITY_BATCH 16 CACHE STRING "Sources per unity file")

# Whether <source> must compile alone, because sharing a unity file would
# change what names mean: zlib declares a global compress(), which meets our
# compress namespace, termios defines line speeds such as B9600 as macros,
# which meet the enumerators of our own line speeds, and a "using namespace"
# at file scope or in the anonymous namespace reaches every file after it. A file keeps its
# using-directives to itself inside a namespace of its own
# (namespace pulltest { using namespace can::service; ... }); the literal
# operators of the standard library (std::chrono_literals) are harmless.
function(tarvo_unity_alone source out)
  set(${out} FALSE PARENT_SCOPE)
  file(STRINGS ${source} lines REGEX "^(#include <(zlib|termios)\\.h>|namespace |using namespace |} // namespace)")
  set(stack)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#include <(zlib|termios)")
      set(${out} TRUE PARENT_SCOPE)
      return()
    elseif(line MATCHES "^namespace [A-Za-z0-9_:]+ *{")
      list(APPEND stack named)
    elseif(line MATCHES "^namespace *{")
      list(APPEND stack anonymous)
    elseif(line MATCHES "^} // namespace")
      list(POP_BACK stack)
    elseif(line MATCHES "^using namespace " AND NOT line MATCHES "^using namespace std::[a-z_]*literals" AND NOT "named" IN_LIST stack)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Unity build of <target> (TARVO_UNITY), leaving out the sources that must
# compile alone.
function(tarvo_unity target)
  if(TARVO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARVO_UNITY_BATCH})
    # A unity file includes the sources, so GCC takes each for a header and
    # warns of test fixtures in anonymous namespaces.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      if(source MATCHES "\\.cpp$" AND EXISTS ${source})
        tarvo_unity_alone(${source} alone)
        if(alone)
          set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endif()
    endforeach()
  endif()
endfunction()

function(tarvo_precompile target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  tarvo_unity(${target})
  if(NOT TARVO_PCH)
    return()
  endif()
  # One precompiled header for every library and one for every test program
  # (the same with GoogleTest): a header per target cost more than most
  # targets' compiles. All targets of a build share the flags that matter
  # to a precompiled header (language, sanitizers, optimisation, PIC); one
  # that did not would fail the build (-Winvalid-pch is an error here).
  if(ARG_TESTS)
    set(shared tarvo_pch_tests)
  else()
    set(shared tarvo_pch)
  endif()
  if(NOT TARGET ${shared})
    set(headers <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstring>
                <filesystem> <functional> <map> <memory> <mutex> <optional> <span> <string>
                <string_view> <thread> <utility> <vector> <QByteArray> <QString>)
    set(links Qt5::Core)
    if(ARG_TESTS)
      list(APPEND headers <gtest/gtest.h>)
      list(APPEND links GTest::gtest)
    endif()
    set(source ${PROJECT_BINARY_DIR}/${shared}.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// The target that builds the shared precompiled header.\n")
    endif()
    add_library(${shared} OBJECT ${source})
    target_link_libraries(${shared} PRIVATE ${links})
    tarvo_warnings(${shared})
    target_precompile_headers(${shared} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${shared})
endfunction()

# Each header compiles on its own: it includes what it uses, and completes
# what its inline code needs (a std::unique_ptr member of a class declared
# only is destroyed where its type is known). Unity files and the
# precompiled header hide a header that does not, until a plain build,
# clang-tidy or an IDE compiles it alone. With TARVO_ALONE (on in CI's
# Release build, scripts/test --release) every library and test program
# has a twin <target>_alone that compiles, for the errors alone
# (cmake/alone-compile), each header given through one generated line
# including it. TARVO_ALONE_SOURCES adds the sources, each compiled as it
# is (PAIRED_ONLY: of a test program only those that pair with a header):
# it finds a source that leans on what the sources before it in its unity
# file include, at about as much again as the headers' check (some 1,000
# processor seconds), and stays off in CI for its time. The target
# tarvo_alone builds all of them.
option(TARVO_ALONE "Compile each header on its own as well (syntax only)" OFF)
option(TARVO_ALONE_SOURCES "With TARVO_ALONE, each source as well" OFF)
function(tarvo_alone target)
  cmake_parse_arguments(ARG "PAIRED_ONLY" "" "" ${ARGN})
  if(NOT TARVO_ALONE)
    return()
  endif()
  set(files ${ARG_UNPARSED_ARGUMENTS})
  set(units)
  foreach(file ${files})
    if(file MATCHES "\\.cpp$")
      string(REGEX REPLACE "\\.cpp$" ".h" header ${file})
      if(TARVO_ALONE_SOURCES AND (NOT ARG_PAIRED_ONLY OR header IN_LIST files))
        list(APPEND units ${file})
      endif()
    elseif(file MATCHES "\\.h$")
      file(RELATIVE_PATH header ${PROJECT_SOURCE_DIR} ${file})
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/alone/${header}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n")
      list(APPEND units ${unit})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES units)
  if(NOT units)
    return()
  endif()
  set(alone ${target}_alone)
  add_library(${alone} OBJECT ${units})
  # The target's own flags, definitions and include folders, with those of
  # everything it links, as its sources are compiled.
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    set_property(TARGET ${alone} PROPERTY ${property} "$<TARGET_PROPERTY:${target},${property}>")
  endforeach()
  set_target_properties(${alone} PROPERTIES CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/alone-compile)
  # Its generated headers (flatc) come first.
  add_dependencies(${alone} ${target})
  if(NOT TARGET tarvo_alone)
    add_custom_target(tarvo_alone)
  endif()
  add_dependencies(tarvo_alone ${alone})
endfunction()

# Qt's meta-object compiler runs only for targets that have a class needing
# it: a moc step per target costs more than most of their compiles.
function(tarvo_automoc target)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    if(source MATCHES "\\.(h|cpp)$" AND EXISTS ${source})
      file(STRINGS ${source} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(hits)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        return()
      endif()
    endif()
  endforeach()
endfunction()

# Links <exe> to the test programs' main (foundation/tests/main): GoogleTest's
# own, with a sanitizer's reports kept on the standard error the program
# started with while a test captures it.
function(tarvo_link_test_main exe)
  if(NOT TARGET tarvo_test_main)
    add_library(tarvo_test_main STATIC ${PROJECT_SOURCE_DIR}/foundation/tests/main/TestMain.cpp)
    target_link_libraries(tarvo_test_main PUBLIC GTest::gtest)
    tarvo_warnings(tarvo_test_main)
  endif()
  target_link_libraries(${exe} PRIVATE tarvo_test_main)
endfunction()

function(tarvo_tests lib)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT TARGET ${lib} OR NOT BUILD_TESTING)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  if(NOT tests)
    return()
  endif()
  # One test program for the library: linking a program per test file cost
  # more than compiling the tests.
  set(exe ${lib}_tests)
  add_executable(${exe} ${tests} ${support})
  target_link_libraries(${exe} PRIVATE ${lib} ${ARG_DEPS} GTest::gtest GTest::gmock)
  tarvo_link_test_main(${exe})
  target_compile_definitions(${exe} PRIVATE
    TARVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TARVO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  tarvo_warnings(${exe})
  tarvo_automoc(${exe})
  tarvo_precompile(${exe} TESTS)
  file(GLOB test_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.h)
  tarvo_alone(${exe} PAIRED_ONLY ${support} ${test_headers})
  string(REGEX REPLACE "^tarvo_" "" short ${lib})
  tarvo_register_suites(${exe} PREFIX "${short}."
    ENVIRONMENT "TARVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};TARVO_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# tarvo_register_suites(<program> [PREFIX <prefix>] [ENVIRONMENT <var=value...>]
#                       [RESOURCE_LOCK <name>])
#   Registers every test suite of the GoogleTest <program> with CTest as the
#   entry <prefix><Suite>, which runs that suite's tests in one process
#   (cmake/TestSuites.cmake, listed when CTest runs, after the build).
#   `ctest -R <Suite>` runs one suite; `<program> --gtest_filter=<Suite>.<Case>`
#   one case.
#   RESOURCE_LOCK: the entries hold it while they run (one at a time).
option(TARVO_TEST_PER_CASE "One CTest entry per test case, each its own process, rather than per suite" OFF)
function(tarvo_register_suites exe)
  cmake_parse_arguments(ARG "" "PREFIX;RESOURCE_LOCK" "ENVIRONMENT" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${exe})
  set(kind suites)
  if(TARVO_TEST_PER_CASE)
    set(kind cases)
  endif()
  set(content "set(exe [==[$<TARGET_FILE:${exe}>]==])
set(suites [==[${base}_${kind}.cmake]==])
if(EXISTS \"\${exe}\")
  if(NOT EXISTS \"\${suites}\" OR \"\${exe}\" IS_NEWER_THAN \"\${suites}\")
    include([==[${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake]==])
    tarvo_write_suites(\"\${exe}\" \"\${suites}\" [==[${ARG_PREFIX}]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==]
                       [==[${ARG_ENVIRONMENT}]==] 120 [==[${TARVO_TEST_PER_CASE}]==]
                       [==[${ARG_RESOURCE_LOCK}]==])
  endif()
  if(EXISTS \"\${suites}\")
    include(\"\${suites}\")
  else()
    include(\"\${suites}.failed\")
  endif()
else()
  add_test([==[${ARG_PREFIX}${exe}_NOT_BUILT]==] [==[${exe}_NOT_BUILT]==])
endif()
")
  file(GENERATE OUTPUT ${base}_include.cmake CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

function(tarvo_flatbuffers target)
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(headers)
  foreach(schema ${ARGN})
    get_filename_component(abs ${schema} ABSOLUTE)
    get_filename_component(name ${schema} NAME_WE)
    set(out ${outdir}/${name}_generated.h)
    add_custom_command(OUTPUT ${out}
      COMMAND ${FLATC} --cpp --scoped-enums -o ${outdir} ${abs}
      DEPENDS ${abs} COMMENT "flatc ${name}.fbs")
    list(APPEND headers ${out})
  endforeach()
  target_sources(${target} PRIVATE ${headers})
  target_include_directories(${target} SYSTEM PUBLIC ${outdir})
endfunction()
