# A lookup combo box over a table of five zones with its list open: drawn
# headless with our visual styles and with none (pictures in the build
# folder), and shown in a real window under a virtual X server in both
# modes, where F4 opens the list, typing "h" filters it and a click picks
# Harbour.
vxn_form_gallery(lookup_gallery ${CMAKE_CURRENT_LIST_DIR}/LookupGallery.cpp vxn_data data
                 ${CMAKE_CURRENT_LIST_DIR}/run.sh)
