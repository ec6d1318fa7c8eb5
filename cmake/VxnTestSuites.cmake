# Runs at CTest time (included through TEST_INCLUDE_FILES): registers the
# GoogleTest suites of a test executable as tests named <label>.<suite>+<suite>...,
# a few suites to a test. The suites of one test share a process, so the
# start (a few hundred thousand globals registered with the address
# sanitizer) and the leak check at exit are paid once for several suites
# instead of once a suite; that was half of all the test time. Sixteen to a
# test rather than eight: a process of the larger test programs costs about
# 0.7 s of processor time before and after its suites (the folders' start-up,
# the runtime's, the leak check), and the editors' tests took 14 % less
# processor time so (236 -> 203 s); their longest test stays well under the
# smoke drives'. The suite list is read from the executable whenever it is
# newer than the saved list.
set(VXN_SUITES_PER_TEST 16)
# Suites that spend most of their time waiting on real time (whole memory
# transfers paced by the program's timers, three-second time-outs) each get
# a test of their own: in a group they made the one test that still ran long
# after all others had ended.
set(VXN_SUITES_ALONE ReadFromRadioTest WriteToRadioTest)
# The suites that take longest, with about their seconds on two cores
# (scripts/buildtime.sh 2; about twice a suite's time alone on an idle core,
# as the smoke drives' costs are their seconds there): a test's COST is the
# sum of its suites'. ctest
# starts the tests of the highest cost first (a new build has no times of
# an earlier run to order by); started as they come, a long one was left to
# run alone at the end with the other cores idle.
set(VXN_SUITE_SECONDS ReadFromRadioTest=54 WriteToRadioTest=40 ScriptProgramsTest=38 ScriptMemoryTest=32
    PictureBudget=26 PictureValue=26 RandomProgramsTest=26 ChInfoTest=18 frxClassRTTITest=17 frxPrintPagesTest=15
    InputTest=13 BInfoEditTest=13 frxEngineTest=12 Print/PrintCaseTest=12 MainFrmTest=11 PrintReportTest=10
    LinkWriteRun=10 GridOperationsTest=10 LinkReadRun=8 GraphicBudget=7 ExpressionTest=7 KeyFunTest=7
    frxDictionaryTest=7 frxPreviewFormTest=7 IniFilesOperations=6 DBOperationsTest=6)

# vxn_suite_cost(<out> <suite>...): the sum of the suites' seconds in
# VXN_SUITE_SECONDS (those not listed count 0).
function(vxn_suite_cost out)
  set(sum 0)
  foreach(entry IN LISTS VXN_SUITE_SECONDS)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 suite)
    list(GET pair 1 seconds)
    # list(FIND), not IN_LIST: this runs at CTest time, where no policy is set.
    list(FIND ARGN "${suite}" at)
    if(at GREATER -1)
      math(EXPR sum "${sum} + ${seconds}")
    endif()
  endforeach()
  set(${out} ${sum} PARENT_SCOPE)
endfunction()

function(vxn_add_test_suites exe label list_file)
  if(NOT EXISTS "${exe}")
    add_test("${label}.NOT_BUILT" "${exe}")
    return()
  endif()
  if(NOT EXISTS "${list_file}" OR "${exe}" IS_NEWER_THAN "${list_file}")
    execute_process(COMMAND "${exe}" --gtest_list_tests
      OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
    if(NOT rc EQUAL 0)
      # A test that fails and shows why beats a silently missing folder.
      add_test("${label}.LIST_FAILED" "${exe}" --gtest_list_tests)
      return()
    endif()
    string(REPLACE "\n" ";" lines "${listing}")
    set(suites "")
    foreach(line IN LISTS lines)
      # Suite lines start in the first column ("Suite." or "Prefix/Suite.  # TypeParam ...").
      if(line MATCHES "^([^ #][^ ]*)\\.")
        list(APPEND suites "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    file(WRITE "${list_file}" "${suites}")
  endif()
  file(READ "${list_file}" suites)
  foreach(suite IN LISTS VXN_SUITES_ALONE)
    list(FIND suites "${suite}" at)
    if(at GREATER -1)
      list(REMOVE_ITEM suites "${suite}")
      add_test("${label}.${suite}" "${exe}" "--gtest_filter=${suite}.*")
      vxn_suite_cost(cost "${suite}")
      set_tests_properties("${label}.${suite}" PROPERTIES LABELS "${label}" TIMEOUT 2400 COST ${cost})
    endif()
  endforeach()
  list(LENGTH suites count)
  set(first 0)
  while(first LESS count)
    list(SUBLIST suites ${first} ${VXN_SUITES_PER_TEST} batch)
    list(JOIN batch "+" name)
    vxn_suite_cost(cost ${batch})
    list(TRANSFORM batch APPEND ".*")
    list(JOIN batch ":" filter)
    add_test("${label}.${name}" "${exe}" "--gtest_filter=${filter}")
    set_tests_properties("${label}.${name}" PROPERTIES LABELS "${label}" TIMEOUT 2400 COST ${cost})
    math(EXPR first "${first} + ${VXN_SUITES_PER_TEST}")
  endwhile()
endfunction()
