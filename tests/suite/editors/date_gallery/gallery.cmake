# A date edit and a date-time edit on a form, each with its popup calendar
# open: drawn headless with our visual styles and with none (pictures in the
# build folder), and shown in a real window under a virtual X server in both
# modes, where a click on the drop-down button opens the date edit's
# calendar, a click chooses a day and the editor then shows the new date.
vxn_form_gallery(date_gallery ${CMAKE_CURRENT_LIST_DIR}/DateGallery.cpp vxn_editors editors
                 ${CMAKE_CURRENT_LIST_DIR}/run.sh)
