# ThreadSanitizer builds for the tests of code shared between threads.
#
#   cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DTARVO_TSAN=ON -DTARVO_BENCH=OFF
#   ninja -C build/tsan <tsan test target> && ctest --test-dir build/tsan -L tsan
#
# TARVO_TSAN instruments the whole build (ThreadSanitizer cannot be mixed
# with AddressSanitizer, so not together with TARVO_SANITIZE).
# tarvo_tsan_test(<target>) registers a test program of its own, made for
# ThreadSanitizer: two or more threads over one shared object. Without
# TARVO_TSAN it runs as a plain test (under the sanitizers of the build).
include_guard(GLOBAL)

option(TARVO_TSAN "Build with ThreadSanitizer" OFF)
if(TARVO_TSAN)
  if(TARVO_SANITIZE)
    message(FATAL_ERROR "TARVO_TSAN and TARVO_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

function(tarvo_tsan_test target)
  if(NOT BUILD_TESTING)
    return()
  endif()
  tarvo_warnings(${target})
  target_compile_definitions(${target} PRIVATE
    TARVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TARVO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${target} COMMAND ${target})
  # A race is a failure, not a line in the log.
  set_tests_properties(${target} PROPERTIES LABELS tsan
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1;TARVO_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
