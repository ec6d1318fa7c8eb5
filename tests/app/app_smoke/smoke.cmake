# A message box's text drawn as the program's boxes draw it: the smoke
# drivers tell a box they see by its text (box_says in AppSmoke.sh), not only
# by its title.
add_executable(box_text ${CMAKE_CURRENT_LIST_DIR}/BoxText.cpp)
target_link_libraries(box_text PRIVATE vxn_forms)
target_include_directories(box_text PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(box_text PRIVATE VXN_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/lsan.supp")
add_dependencies(test_app box_text)

# COST orders the tests: ctest starts those of the highest cost first (a new
# build has no times of an earlier run to order by). These runs are the
# longest tests and mostly wait on the program under Xvfb; started last, as
# they are listed, the longest of them ran alone at the end of the suite
# with the other cores idle. Each cost is about the test's seconds on two
# cores (scripts/buildtime.sh 2).

# The program as a person starts and ends it: run.sh copies vxn with the
# files that live beside it into a scratch program folder and starts it on
# a virtual X server; drive.sh checks the main window, keeps screenshots,
# opens the print preview (Ctrl+V) on the report's first page and closes
# it, closes the program with Alt+F4 and answers the exit question.
add_test(NAME app_smoke
  COMMAND ${CMAKE_COMMAND} -E env VXN_BOX_TEXT=$<TARGET_FILE:box_text>
          bash ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:vxn> ${CMAKE_SOURCE_DIR}/resources/beside
          ${CMAKE_BINARY_DIR}/app_smoke_out)
# 77: the X tools are missing on this machine (CI installs them).
set_tests_properties(app_smoke PROPERTIES LABELS app TIMEOUT 960 COST 19 SKIP_RETURN_CODE 77)

# A simulated radio served on a pseudo-terminal, for the program run as a
# person runs it; its own test speaks to it as the program's port would.
add_executable(radio_simulator ${CMAKE_CURRENT_LIST_DIR}/RadioSimulator.cpp)
target_link_libraries(radio_simulator PRIVATE vxn_test_support vxn_win)
target_compile_options(radio_simulator PRIVATE ${VXN_TEST_SANITIZE_OPTIONS})
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/app/RadioSimulatorTest.cpp PROPERTIES
  COMPILE_DEFINITIONS VXN_RADIO_SIMULATOR="$<TARGET_FILE:radio_simulator>")
add_dependencies(test_app radio_simulator)

# Reading and writing that radio through the program's keys (drive_radio.sh):
# the saved file against the radio's memory after the read, the radio's
# memory against the file after the write, both transfer times printed; the
# save asked for on leaving after a second read replaces no file unasked.
add_test(NAME app_radio_smoke
  COMMAND ${CMAKE_COMMAND} -E env VXN_RADIO_SIMULATOR=$<TARGET_FILE:radio_simulator> VXN_BOX_TEXT=$<TARGET_FILE:box_text>
          bash ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:vxn> ${CMAKE_SOURCE_DIR}/resources/beside
          ${CMAKE_BINARY_DIR}/app_radio_smoke_out drive_radio.sh)
set_tests_properties(app_radio_smoke PROPERTIES LABELS app TIMEOUT 960 COST 34 SKIP_RETURN_CODE 77)

# app_smoke_under_window_managers(<name> <drive script> <seconds>): the drive
# run against the simulated radio without a window manager (<name>) and
# under openbox (<name>_openbox); <seconds>, about what each takes on two
# cores, is its COST.
function(app_smoke_under_window_managers name drive seconds)
  foreach(wm none openbox)
    set(test ${name})
    if(NOT wm STREQUAL "none")
      set(test ${name}_${wm})
    endif()
    add_test(NAME ${test}
      COMMAND ${CMAKE_COMMAND} -E env VXN_RADIO_SIMULATOR=$<TARGET_FILE:radio_simulator>
              CLOSE_REQUEST=$<TARGET_FILE:close_request> PING_WINDOW=$<TARGET_FILE:ping_window>
              RANDOM_INPUT=$<TARGET_FILE:random_input> VXN_BOX_TEXT=$<TARGET_FILE:box_text>
              bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run.sh $<TARGET_FILE:vxn> ${CMAKE_SOURCE_DIR}/resources/beside
              ${CMAKE_BINARY_DIR}/${test}_out ${drive})
    set_tests_properties(${test} PROPERTIES LABELS app TIMEOUT 960 SKIP_RETURN_CODE 77 COST ${seconds})
    if(NOT wm STREQUAL "none")
      set_tests_properties(${test} PROPERTIES ENVIRONMENT VXN_SMOKE_WM=${wm})
    endif()
  endforeach()
endfunction()

# A desktop's close request sent to the main window while the radio is read
# (drive_close_during_read.sh): it reaches nobody, and the user's file stays
# as it was.
add_executable(close_request ${CMAKE_CURRENT_LIST_DIR}/CloseRequest.cpp)
target_link_libraries(close_request PRIVATE PkgConfig::VXN_X11)
target_include_directories(close_request PRIVATE ${CMAKE_SOURCE_DIR})
vxn_test_tool(close_request)
add_dependencies(test_app close_request)
app_smoke_under_window_managers(app_close_during_read drive_close_during_read.sh 24)

# Dialogs closed by their own Alt shortcut with Alt let go only after they
# went (drive_alt_release.sh): the main window's menu bar is not left
# selected, and Ctrl+S saves.
app_smoke_under_window_managers(app_alt_release drive_alt_release.sh 14)

# The program asked to end by signals (drive_signals.sh): SIGTERM asks the
# exit question and No keeps it running with its edit, SIGHUP asks again and
# Yes saves the edit on the way out; a second SIGTERM ends the program under
# the question, SIGINT ends it unasked, each with status 128 + the signal's
# number and the edited file not written on the way out.
app_smoke_under_window_managers(app_signals drive_signals.sh 22)

# The program started on a language file it cannot read
# (drive_unreadable_language.sh): it starts complete, as without the file,
# and says once which file it could not read.
app_smoke_under_window_managers(app_unreadable_language drive_unreadable_language.sh 8)

# A read on a line that gains a stray byte before one reply
# (drive_stray_byte.sh): it ends in the link-error box, told by its text,
# with the image as it was; the next read completes.
app_smoke_under_window_managers(app_stray_byte drive_stray_byte.sh 17)

# Every box the program shows answered by a click on each of its buttons
# (drive_box_clicks.sh): the boxes that end a read or write (completed,
# model wrong, link error, port error), the channel table's Caution box, the
# exit and save questions; the transfer dialogs' Ok and Cancel clicked too.
app_smoke_under_window_managers(app_box_clicks drive_box_clicks.sh 31)
# The other dialogs' buttons and boxes, each answered by a click
# (drive_dialog_clicks.sh): the setup, print and file dialogs, the
# out-of-range Caution box, the clear-data question and the box that says
# the settings could not be written.
app_smoke_under_window_managers(app_dialog_clicks drive_dialog_clicks.sh 36)
# Reading and writing with the mouse only (drive_mouse_transfers.sh): each
# transfer chosen in the menu, started and its box answered by clicks; the
# read's memory reaches a blank radio through the write; the refused model's
# and the port error's boxes answered by a click; File > Exit by clicks.
app_smoke_under_window_managers(app_mouse_transfers drive_mouse_transfers.sh 22)

# Without a display it can open the program says so and ends; headless on
# purpose, every termination signal ends it at once (no_display.sh).
add_test(NAME app_no_display
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/no_display.sh $<TARGET_FILE:vxn> ${CMAKE_SOURCE_DIR}/resources/beside
          ${CMAKE_BINARY_DIR}/app_no_display_out)
set_tests_properties(app_no_display PROPERTIES LABELS app TIMEOUT 960 COST 12)

# Asks a window whether its program answers, as a window manager's ping does.
add_executable(ping_window ${CMAKE_CURRENT_LIST_DIR}/PingWindow.cpp)
target_link_libraries(ping_window PRIVATE PkgConfig::VXN_X11)
target_include_directories(ping_window PRIVATE ${CMAKE_SOURCE_DIR})
vxn_test_tool(ping_window)
add_dependencies(test_app ping_window)

# The focus taken away while a channel-table cell holds a frequency out of
# range (drive_focus_loss.sh): the Caution box is drawn and answered, and the
# program answers the ping all the while.
app_smoke_under_window_managers(app_focus_loss drive_focus_loss.sh 13)

# A message box iconified by the window manager and brought back by a task
# bar's click (drive_iconified_box.sh, under openbox): it takes its answer,
# and the main window is still maximised.
add_test(NAME app_iconified_box_openbox
  COMMAND ${CMAKE_COMMAND} -E env VXN_RADIO_SIMULATOR=$<TARGET_FILE:radio_simulator> VXN_BOX_TEXT=$<TARGET_FILE:box_text>
          bash ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:vxn> ${CMAKE_SOURCE_DIR}/resources/beside
          ${CMAKE_BINARY_DIR}/app_iconified_box_openbox_out drive_iconified_box.sh)
set_tests_properties(app_iconified_box_openbox PROPERTIES LABELS app TIMEOUT 960 COST 13 SKIP_RETURN_CODE 77
  ENVIRONMENT VXN_SMOKE_WM=openbox)

# The main window's commands that close the channel table, given while its
# cell holds a frequency the band refuses (drive_refused_cell_commands.sh):
# New, Open, the model and language changes and File > Exit by the menu's
# keys, SIGTERM while the value is typed and while its Caution box is up:
# the box comes first and is answered, the program runs on or ends its
# usual way, and a save holds the checked value.
app_smoke_under_window_managers(app_refused_cell_commands drive_refused_cell_commands.sh 33)

# The smoke harness ends what a run started (leftovers.sh): a process a
# drive leaves running fails the run, which names and ends it, and a run
# killed as ctest kills a test that timed out has all its processes ended.
add_test(NAME app_smoke_leftovers
  COMMAND ${CMAKE_COMMAND} -E env CMAKE=${CMAKE_COMMAND}
          bash ${CMAKE_CURRENT_LIST_DIR}/leftovers.sh ${CMAKE_BINARY_DIR}/app_smoke_leftovers_out)
set_tests_properties(app_smoke_leftovers PROPERTIES LABELS app TIMEOUT 960 COST 12 SKIP_RETURN_CODE 77)

# A window manager that never shows a window (a manager caught in its
# start, then ended), for drive_window_manager_start.sh.
add_executable(stalled_window_manager ${CMAKE_CURRENT_LIST_DIR}/StalledWindowManager.cpp)
target_link_libraries(stalled_window_manager PRIVATE PkgConfig::VXN_X11)
vxn_test_tool(stalled_window_manager)
add_dependencies(test_app stalled_window_manager)

# The program started while openbox starts (drive_window_manager_start.sh):
# under a window manager that takes the request to show the main window and
# never answers it the program goes on, and the main window shows once
# openbox is up; started at the same moment as openbox, and with openbox
# coming up later, it shows too.
add_test(NAME app_window_manager_start
  COMMAND ${CMAKE_COMMAND} -E env STALLED_WM=$<TARGET_FILE:stalled_window_manager>
          PING_WINDOW=$<TARGET_FILE:ping_window>
          bash ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:vxn> ${CMAKE_SOURCE_DIR}/resources/beside
          ${CMAKE_BINARY_DIR}/app_window_manager_start_out drive_window_manager_start.sh)
set_tests_properties(app_window_manager_start PROPERTIES LABELS app TIMEOUT 960 COST 13 SKIP_RETURN_CODE 77)

# Random input to the whole program (drive_random_input.sh, RandomInput.cpp):
# clicks and keys on whatever window is on top, typed text with a change of
# the focus at once, iconify and activate cycles, language changes, reads
# and writes of the simulated radio, signals answered Yes and No; after
# every input the program answers the ping, no file outside the scratch
# folder changes, a file changes only after a save was asked for, and the
# radio is written only after the write dialog's OK. A few seeds here;
# VXN_RANDOM_SEEDS, VXN_RANDOM_FIRST_SEED and VXN_RANDOM_STEPS make a long
# run (random_input_long.sh runs one under openbox).
pkg_check_modules(VXN_XTST REQUIRED IMPORTED_TARGET xtst)
add_executable(random_input ${CMAKE_CURRENT_LIST_DIR}/RandomInput.cpp)
target_link_libraries(random_input PRIVATE PkgConfig::VXN_X11 PkgConfig::VXN_XTST)
target_include_directories(random_input PRIVATE ${CMAKE_SOURCE_DIR})
vxn_test_tool(random_input)
add_dependencies(test_app random_input)
app_smoke_under_window_managers(app_random_input drive_random_input.sh 30)
