# The preview window with a prepared three-page report and the program's
# button set: drawn headless with our visual styles and with none (pictures
# in the build folder), and shown in a real window under a virtual X server
# in both modes, where the whole-page button shrinks the sheet and the
# next-page button moves on.
vxn_form_gallery(preview_gallery ${CMAKE_CURRENT_LIST_DIR}/PreviewGallery.cpp vxn_report report
                 ${CMAKE_CURRENT_LIST_DIR}/run.sh)
