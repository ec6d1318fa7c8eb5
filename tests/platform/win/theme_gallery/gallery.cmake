# Pictures of every part and state of the visual style, at 96 and 192 dpi,
# written under the build folder for people to look at.
vxn_gallery_program(theme_gallery ${CMAKE_CURRENT_LIST_DIR}/ThemeGallery.cpp vxn_win)
add_test(NAME theme_gallery COMMAND ${CMAKE_BINARY_DIR}/theme_gallery ${CMAKE_BINARY_DIR}/theme_gallery_out)
set_tests_properties(theme_gallery PROPERTIES LABELS win TIMEOUT 300)
