# Run by CTest before the tests (tarvo_register_suites): lists the tests of a
# GoogleTest program and writes one CTest entry per test suite, running the
# suite's tests in one process (--gtest_filter=<Suite>.*). A process per test
# cost more than most tests: a sanitizer program starting Qt takes about a
# second. On failure the entry's output ends with GoogleTest's list of the
# failed cases ("[  FAILED  ] Suite.Case"); a crash shows after the "[ RUN ]"
# line of the case that crashed.
#
# tarvo_write_suites(<program> <output file> <name prefix> <working dir>
#                    <environment list> <timeout of the listing> <per case>
#                    [<resource lock>])
# <per case> true: one entry per test case instead, each in a process of
# its own (-DTARVO_TEST_PER_CASE=ON, to tell whether a case fails only after
# another of its suite).
# <resource lock>: a name the program's entries hold while they run, so no
# two of them (nor any other entry holding it) run at once.

function(tarvo_write_suites exe out prefix workdir environment list_timeout per_case)
  execute_process(COMMAND "${exe}" --gtest_list_tests
    WORKING_DIRECTORY "${workdir}"
    TIMEOUT ${list_timeout}
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors)
  set(lock "")
  if(ARGC GREATER 7 AND NOT "${ARGV7}" STREQUAL "")
    set(lock " RESOURCE_LOCK [==[${ARGV7}]==]")
  endif()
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
        set(count_${suite} ${enabled})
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
    set(count_${suite} ${enabled})
  endif()
  if(per_case)
    set(entries ${cases})
  else()
    set(entries ${suites})
  endif()
  foreach(s IN LISTS entries)
    set(name "${prefix}${s}")
    set(filter "${s}.*")
    # The larger suites start first (until CTest has timed a run of its
    # own): a long one started last would end the run alone.
    set(cost 1)
    set(timeout "")
    if(per_case)
      set(filter "${s}")
    else()
      set(cost ${count_${s}})
      # Ten minutes an entry as before (ctest --timeout), and a minute a
      # case for the larger suites, up to half an hour.
      math(EXPR seconds "${cost} * 60")
      if(seconds GREATER 1800)
        set(seconds 1800)
      endif()
      if(seconds GREATER 600)
        set(timeout " TIMEOUT ${seconds}")
      endif()
    endif()
    string(APPEND script "add_test([==[${name}]==] [==[${exe}]==] [==[--gtest_filter=${filter}]==])\n")
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==] ENVIRONMENT [==[${environment}]==] COST ${cost}${timeout}${lock})\n")
  endforeach()
  file(WRITE "${out}" "${script}")
endfunction()
