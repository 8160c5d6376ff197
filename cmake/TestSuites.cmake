# Run by CTest before the tests (tarvo_register_suites): lists the tests of a
# GoogleTest program and writes one CTest entry per test suite, running the
# suite's tests in one process (--gtest_filter=<Suite>.*). A process per test
# cost more than most tests: a sanitizer program starting Qt takes about a
# second. On failure the entry's output ends with GoogleTest's list of the
# failed cases ("[  FAILED  ] Suite.Case"); a crash shows after the "[ RUN ]"
# line of the case that crashed.
#
# tarvo_write_suites(<program> <output file> <name prefix> <working dir>
#                    <environment list> <timeout of the listing>)

function(tarvo_write_suites exe out prefix workdir environment list_timeout)
  execute_process(COMMAND "${exe}" --gtest_list_tests
    WORKING_DIRECTORY "${workdir}"
    TIMEOUT ${list_timeout}
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors)
  set(script "")
  if(NOT rc EQUAL 0)
    # An entry that fails and shows why, rather than no entries at all; no
    # file is kept, so the next run lists again.
    string(APPEND script "add_test([==[${prefix}LISTING_FAILED]==] [==[${exe}]==] --gtest_list_tests)\n")
    string(APPEND script "set_tests_properties([==[${prefix}LISTING_FAILED]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==])\n")
    file(REMOVE "${out}")
    file(WRITE "${out}.failed" "${script}")
    return()
  endif()
  # Only the names matter: brackets and semicolons of printed parameters
  # would upset CMake's lists.
  string(REGEX REPLACE "[][;\\]" "_" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suite "")
  set(enabled 0)
  set(suites)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      # A suite line: "Suite.", "Prefix/Suite." or "Typed/0.  # TypeParam = ..."
      if(suite AND enabled GREATER 0)
        list(APPEND suites "${suite}")
      endif()
      set(suite "${CMAKE_MATCH_1}")
      set(enabled 0)
      if(suite MATCHES "^DISABLED_|/DISABLED_")
        set(suite "")
      endif()
    elseif(suite AND line MATCHES "^  ([^ ]+)")
      if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
        math(EXPR enabled "${enabled} + 1")
      endif()
    endif()
  endforeach()
  if(suite AND enabled GREATER 0)
    list(APPEND suites "${suite}")
  endif()
  foreach(s IN LISTS suites)
    set(name "${prefix}${s}")
    string(APPEND script "add_test([==[${name}]==] [==[${exe}]==] [==[--gtest_filter=${s}.*]==])\n")
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==] ENVIRONMENT [==[${environment}]==])\n")
  endforeach()
  file(WRITE "${out}" "${script}")
endfunction()
