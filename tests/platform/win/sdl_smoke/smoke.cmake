# The desktop backend under a virtual X server: run.sh starts a small form
# under xvfb-run, clicks and types with xdotool and keeps a screenshot.
vxn_gallery_program(sdl_smoke ${CMAKE_CURRENT_LIST_DIR}/SdlSmokeForm.cpp vxn_forms)
add_test(NAME sdl_smoke
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run.sh ${CMAKE_BINARY_DIR}/sdl_smoke ${CMAKE_BINARY_DIR}/sdl_smoke_out)
# 77: the X tools are missing on this machine (CI installs them).
set_tests_properties(sdl_smoke PROPERTIES LABELS win TIMEOUT 960 SKIP_RETURN_CODE 77)

# A form used as a person uses it (mnemonics, a popup menu, typing, idle
# sleep, SIGTERM), driven by drive_use.sh.
vxn_gallery_program(sdl_desktop_use ${CMAKE_CURRENT_LIST_DIR}/DesktopUseForm.cpp vxn_forms)
add_test(NAME sdl_desktop_use
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run.sh ${CMAKE_BINARY_DIR}/sdl_desktop_use ${CMAKE_BINARY_DIR}/sdl_desktop_use_out
          drive_use.sh)
set_tests_properties(sdl_desktop_use PROPERTIES LABELS win TIMEOUT 960 SKIP_RETURN_CODE 77)

# The X server ends under the running program: it ends too, with a failure
# status and the reason, instead of hanging (drive_lost_display.sh).
add_test(NAME sdl_lost_display
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run.sh ${CMAKE_BINARY_DIR}/sdl_desktop_use ${CMAKE_BINARY_DIR}/sdl_lost_display_out
          drive_lost_display.sh)
set_tests_properties(sdl_lost_display PROPERTIES LABELS win TIMEOUT 960 SKIP_RETURN_CODE 77)

# The same program as an MDI frame: a maximised child's buttons and icon in
# the frame's menu bar, by mouse (drive_mdi.sh).
add_test(NAME sdl_mdi_use
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run.sh ${CMAKE_BINARY_DIR}/sdl_desktop_use ${CMAKE_BINARY_DIR}/sdl_mdi_use_out
          drive_mdi.sh)
set_tests_properties(sdl_mdi_use PROPERTIES LABELS win TIMEOUT 960 SKIP_RETURN_CODE 77)

# A person's use of the program's windows (menus by Alt keys, modal dialogs
# above their owner, focus coming back, Alt+F4), driven by
# drive_windows.sh without a window manager and under openbox.
vxn_gallery_program(sdl_windows_use ${CMAKE_CURRENT_LIST_DIR}/WindowsUseForm.cpp vxn_forms)
add_test(NAME sdl_windows_use
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run.sh ${CMAKE_BINARY_DIR}/sdl_windows_use ${CMAKE_BINARY_DIR}/sdl_windows_use_out
          drive_windows.sh)
add_test(NAME sdl_windows_use_openbox
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run.sh ${CMAKE_BINARY_DIR}/sdl_windows_use
          ${CMAKE_BINARY_DIR}/sdl_windows_use_openbox_out drive_windows.sh)
set_tests_properties(sdl_windows_use sdl_windows_use_openbox PROPERTIES LABELS win TIMEOUT 960 SKIP_RETURN_CODE 77)
set_tests_properties(sdl_windows_use_openbox PROPERTIES ENVIRONMENT VXN_SMOKE_WM=openbox)

# Requests the display server refuses (a focus for a window not shown, a
# window that does not exist): the program goes on (RefusedRequests.cpp).
vxn_gallery_program(sdl_refused_requests ${CMAKE_CURRENT_LIST_DIR}/RefusedRequests.cpp vxn_win)
# It makes its requests through the display library's own connection, with
# the X library's headers, whose names clash with the forms' (built alone).
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/RefusedRequests.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
vxn_gallery_program_links(PkgConfig::SDL2)
vxn_gallery_program_links(PkgConfig::VXN_X11)
add_test(NAME sdl_refused_requests
  COMMAND bash -c "command -v xvfb-run >/dev/null || exit 77; out=$(xvfb-run -a $0 2>&1) || { echo \"$out\"; exit 1; }; echo \"$out\"; grep -q 'the program goes on' <<<\"$out\""
          ${CMAKE_BINARY_DIR}/sdl_refused_requests)
set_tests_properties(sdl_refused_requests PROPERTIES LABELS win TIMEOUT 120 SKIP_RETURN_CODE 77)
