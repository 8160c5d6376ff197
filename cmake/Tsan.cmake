# ThreadSanitizer test programs, in a build of their own:
#   cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON
#         -DTARVO_TSAN=ON -DTARVO_BENCH=OFF
#   ninja -C build/tsan <target> && (cd build/tsan && ctest -R '^tsan\.')
# ThreadSanitizer does not mix with the other sanitizers: with
# TARVO_SANITIZE on, the programs are left out.
#
# tarvo_tsan_test(<target> SOURCES <test sources...> LIBRARY <library>
#                 [DEPS <libraries...>])
#   With TARVO_TSAN on: the test program <target> of the test sources and of
#   every source of <library> compiled in again with -fsanitize=thread (so
#   the library's own code is watched), linking what <library> links and
#   DEPS (libraries only the tests use); its test suites are registered
#   with CTest as tsan.<Suite>; the target tsan_all builds every such
#   program. Off (the default): nothing.
# The tests that draw need an X server (DISPLAY), as the GL tests do.
include_guard(GLOBAL)

option(TARVO_TSAN "Build the ThreadSanitizer test programs (in a build without TARVO_SANITIZE)" OFF)

function(tarvo_tsan_test target)
  cmake_parse_arguments(ARG "" "LIBRARY" "SOURCES;DEPS" ${ARGN})
  if(NOT TARVO_TSAN OR NOT BUILD_TESTING OR NOT TARGET ${ARG_LIBRARY})
    return()
  endif()
  if(TARVO_SANITIZE)
    message(WARNING "TARVO_TSAN needs a build without TARVO_SANITIZE: ${target} is left out")
    return()
  endif()
  get_target_property(sources ${ARG_LIBRARY} SOURCES)
  # Headers too, so that automoc finds the Q_OBJECT classes declared in them.
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h)$")
  add_executable(${target} ${ARG_SOURCES} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # What the library links, read once the layer table has linked it.
  target_link_libraries(${target} PRIVATE "$<TARGET_PROPERTY:${ARG_LIBRARY},LINK_LIBRARIES>" ${ARG_DEPS}
                        GTest::gtest)
  tarvo_link_test_main(${target})
  # Line tables where the build has no debug information (Release): a
  # report names the lines.
  target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer
                         $<$<NOT:$<CONFIG:Debug>>:-g1>)
  target_link_options(${target} PRIVATE -fsanitize=thread)
  target_compile_definitions(${target} PRIVATE
    TARVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TARVO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  tarvo_warnings(${target})
  tarvo_automoc(${target})
  # Compiled like the library, a few sources a file; its precompiled header
  # lacks -fsanitize=thread, so none here.
  tarvo_unity(${target})
  tarvo_register_suites(${target} PREFIX "tsan."
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/scripts/tsan.supp;TARVO_BINARY_DIR=${PROJECT_BINARY_DIR}")
  if(NOT TARGET tsan_all)
    add_custom_target(tsan_all)
  endif()
  add_dependencies(tsan_all ${target})
endfunction()
