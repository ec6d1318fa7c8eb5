# The folders whose headers this folder includes.
vxn_uses(platform/rtl platform/win platform/forms platform/db script)

# The preview's tool-bar images: one strip of 25 images of 16 x 16.
vxn_add_resources(vxn_${label} BITMAP
  PREVIEWBUTTONS ${CMAKE_CURRENT_SOURCE_DIR}/resources/report/PreviewButtons.bmp)
