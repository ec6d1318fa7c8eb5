# The menu skin on a real window: run.sh opens the skinned main menu over the
# tool bar under xvfb-run, checks the skin's colours on screen and keeps a
# screenshot.
vxn_gallery_program(skin_smoke ${CMAKE_CURRENT_LIST_DIR}/SkinSmokeForm.cpp vxn_controls)
add_test(NAME skin_smoke
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run.sh ${CMAKE_BINARY_DIR}/skin_smoke ${CMAKE_BINARY_DIR}/skin_smoke_out)
# 77: the X tools are missing on this machine (CI installs them).
set_tests_properties(skin_smoke PROPERTIES LABELS controls TIMEOUT 960 SKIP_RETURN_CODE 77)
