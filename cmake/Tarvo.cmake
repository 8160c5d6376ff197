# Helpers shared by every subsystem folder.
#
# tarvo_library(<target> DEPS <libs...>)
#   A static library of every .cpp below the calling folder, except tests/,
#   main.cpp files (programs) and sub-folders with a CMakeLists.txt of their
#   own (libraries of their own, added by the folder's CMakeLists.txt); every .fbs schema below it is compiled by flatc
#   and its <name>_generated.h is on the library's include path.
#   The repository root is the include root: #include "can/Message.h".
# tarvo_tests(<target> [DEPS <libs...>])
#   One test program for each <folder>/tests/*.cpp, registered with CTest.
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

# The layer table (cmake/Layers.cmake) is read by the include check; in the
# build it only names the folders.
function(tarvo_layer folder)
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
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  tarvo_warnings(${target})
  file(GLOB_RECURSE schemas CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.fbs)
  list(FILTER schemas EXCLUDE REGEX "/tests/")
  tarvo_exclude_sublibraries(schemas)
  if(schemas)
    tarvo_flatbuffers(${target} ${schemas})
  endif()
endfunction()

function(tarvo_tests lib)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT TARGET ${lib} OR NOT BUILD_TESTING)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  include(GoogleTest)
  foreach(test ${tests})
    get_filename_component(name ${test} NAME_WE)
    set(exe ${lib}_${name})
    add_executable(${exe} ${test} ${support})
    target_link_libraries(${exe} PRIVATE ${lib} ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE
      TARVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      TARVO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    tarvo_warnings(${exe})
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "TARVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};TARVO_BINARY_DIR=${PROJECT_BINARY_DIR}")
  endforeach()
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
