# The program as a person starts and ends it: run.sh copies vxn with the
# files that live beside it into a scratch program folder and starts it on
# a virtual X server; drive.sh checks the main window, keeps a screenshot,
# closes it with Alt+F4 and answers the exit question.
add_test(NAME app_smoke
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:vxn> ${CMAKE_SOURCE_DIR}/resources/beside
          ${CMAKE_BINARY_DIR}/app_smoke_out)
# 77: the X tools are missing on this machine (CI installs them).
set_tests_properties(app_smoke PROPERTIES LABELS app TIMEOUT 150 SKIP_RETURN_CODE 77)
