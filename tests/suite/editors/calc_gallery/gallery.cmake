# A calc edit with its popup calculator open and a time edit on a form:
# drawn headless with our visual styles and with none (pictures in the build
# folder), and shown in a real window under a virtual X server in both
# modes, where clicks open the calculator, compute 12 + 3 and accept 15.
vxn_form_gallery(calc_gallery ${CMAKE_CURRENT_LIST_DIR}/CalcGallery.cpp vxn_editors editors
                 ${CMAKE_CURRENT_LIST_DIR}/run.sh)
