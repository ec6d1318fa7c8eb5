# The painter gallery: every painter's operations side by side, written to
# painter-gallery.png in the build folder (headless, and with visual styles
# switched off), and shown in a real window under a virtual X server.
vxn_gallery_program(painter_gallery ${CMAKE_CURRENT_LIST_DIR}/PainterGallery.cpp vxn_foundation)
set(gallery_out ${CMAKE_BINARY_DIR}/painter_gallery_out)
add_test(NAME painter_gallery
  COMMAND ${CMAKE_COMMAND} -E env VXN_DISPLAY=headless
          bash -c "mkdir -p '${gallery_out}' && '${CMAKE_BINARY_DIR}/painter_gallery' '${gallery_out}' && test -s '${gallery_out}/painter-gallery.png'")
add_test(NAME painter_gallery_no_styles
  COMMAND ${CMAKE_COMMAND} -E env VXN_DISPLAY=headless VXN_THEMES=0
          bash -c "mkdir -p '${gallery_out}/no-styles' && '${CMAKE_BINARY_DIR}/painter_gallery' '${gallery_out}/no-styles' && test -s '${gallery_out}/no-styles/painter-gallery.png'")
add_test(NAME painter_gallery_smoke
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run.sh ${CMAKE_BINARY_DIR}/painter_gallery ${gallery_out}/smoke)
set_tests_properties(painter_gallery painter_gallery_no_styles PROPERTIES LABELS foundation TIMEOUT 300)
# 77: the X tools are missing on this machine (CI installs them).
set_tests_properties(painter_gallery_smoke PROPERTIES LABELS foundation TIMEOUT 960 SKIP_RETURN_CODE 77)
