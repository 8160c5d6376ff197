# Run by CTest before the tests (tarvo_register_suites): lists the tests of a
# GoogleTest program and writes one CTest entry per test suite, running the
# suite's tests in one process (--gtest_filter=<Suite>.*). A process per test
# cost more than most tests: a sanitizer program starting Qt takes about a
# second. On failure the entry's output ends with GoogleTest's list of the
# failed cases ("[  FAILED  ] Suite.Case"); a crash shows after the "[ RUN ]"
# line of the case that crashed.
#
# tarvo_write_suites(<program> <output file> <name prefix> <working dir>
#                    <environment list> <timeout of the listing> <per case>)
# <per case> true: one entry per test case instead, each in a process of
# its own (-DTARVO_TEST_PER_CASE=ON, to tell whether a case fails only after
# another of its suite).

function(tarvo_write_suites exe out prefix workdir environment list_timeout per_case)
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
  set(cases)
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
      set(case "${CMAKE_MATCH_1}")
      if(NOT case MATCHES "^DISABLED_")
        math(EXPR enabled "${enabled} + 1")
        list(APPEND cases "${suite}.${case}")
      endif()
    endif()
  endforeach()
  if(suite AND enabled GREATER 0)
    list(APPEND suites "${suite}")
  endif()
  if(per_case)
    set(entries ${cases})
  else()
    set(entries ${suites})
  endif()
  foreach(s IN LISTS entries)
    set(name "${prefix}${s}")
    set(filter "${s}.*")
    if(per_case)
      set(filter "${s}")
    endif()
    string(APPEND script "add_test([==[${name}]==] [==[${exe}]==] [==[--gtest_filter=${filter}]==])\n")
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==] ENVIRONMENT [==[${environment}]==])\n")
  endforeach()
  file(WRITE "${out}" "${script}")
endfunction()
