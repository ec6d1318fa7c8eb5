# A radio-profile form with an image editor holding a picture, a BLOB editor
# of notes and a button edit: drawn headless with our visual styles and with
# none (pictures in the build folder), the BLOB editor's memo popup open, and
# shown in a real window under a virtual X server in both modes, where the
# popup is opened, a line typed and the popup closed with OK.
vxn_form_gallery(picture_gallery ${CMAKE_CURRENT_LIST_DIR}/PictureGallery.cpp vxn_editors editors
                 ${CMAKE_CURRENT_LIST_DIR}/run.sh)
