# A month calendar with today's frame, a selection and its footer, and a popup
# calendar of the date-time kind with its clock: drawn headless with our
# visual styles and with none (pictures in the build folder), and shown in a
# real window under a virtual X server in both modes, where a click on the
# arrow steps a month and a click chooses a day.
vxn_form_gallery(calendar_gallery ${CMAKE_CURRENT_LIST_DIR}/CalendarGallery.cpp vxn_editors editors
                 ${CMAKE_CURRENT_LIST_DIR}/run.sh)
