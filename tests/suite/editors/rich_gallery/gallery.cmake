# A channel-notes form with a memo of a few lines, an MRU edit, an image
# combo box (its list open) and a hyperlink edit: drawn headless with our
# visual styles and with none (pictures in the build folder), and shown in a
# real window under a virtual X server in both modes, where two lines are
# typed into the memo and an image item is picked from the list.
vxn_form_gallery(rich_gallery ${CMAKE_CURRENT_LIST_DIR}/RichGallery.cpp vxn_editors editors
                 ${CMAKE_CURRENT_LIST_DIR}/run.sh)
